// SYNTAX TEST reindent "Packages/Java/Java.tmLanguage"
class Counter {
	private int count;

	int next() {
		if (count > 9) {
			count = 0;
		}
		return count++;
	}
}
