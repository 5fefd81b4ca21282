// The salon program (being written).
int main() { return 0; }
