// SYNTAX TEST reindent "Packages/C++/C.tmLanguage"
int sum(int const *values, int count) {
	int total = 0;
	for (int i = 0; i < count; ++i) {
		total += values[i];
	}
	return total;
}
