// A PNG decoded a few hundred rows at a time, so that a large picture loaded ahead of its use
// spreads over several frames instead of stalling one. It gives the same pixels as the
// one-piece decoder (B, G, R, A bytes, rows top first) for the pictures it takes: 8-bit RGB
// or RGBA, not interlaced, with no colour-space or transparent-colour chunks. Any other PNG
// says so (unsupported()) before any row, and the caller decodes it in one piece.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class PngStepDecoder {
 public:
  // Called with each band of decoded rows, in order: the first row's number, how many rows,
  // and their pixels (width * 4 bytes a row, no padding).
  using Band = std::function<void(int first_row, int rows, const uint8_t* bgra)>;
  // `size` callback: the picture's size once known, before the first band; false stops it.
  using Sized = std::function<bool(int width, int height)>;

  PngStepDecoder(std::string bytes, Sized sized, Band band);
  ~PngStepDecoder();
  PngStepDecoder(const PngStepDecoder&) = delete;
  PngStepDecoder& operator=(const PngStepDecoder&) = delete;

  // Decodes rows while `*pixels` lasts (one row at least), taking what it used from it; true
  // once the picture is whole or has failed.
  bool step(uint64_t* pixels);
  bool done() const;
  bool ok() const;                   // whole and clean: no error and no warning
  bool unsupported() const;          // a kind of PNG this decoder leaves to the one-piece decoder
  bool opaque() const;               // every alpha 255
  const std::string& error() const;  // the error, or the warning of a picture that decoded

  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace engine
