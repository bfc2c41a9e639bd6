// Returns 0 and touches no state; nothing else is defined here.
int corvane_placeholder() { return 0; }
