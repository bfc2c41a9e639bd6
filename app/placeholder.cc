// Provides one function that takes no arguments and returns 0.
int corvane_app_placeholder() { return 0; }
