// Returns success at once without running or measuring any code.
int main() {}
