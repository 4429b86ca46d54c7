// The precompiled header of the test programs is compiled with this program.
int main() { return 0; }
