// SYNTAX TEST reindent "Packages/JavaScript/JavaScript.tmLanguage"
function total(items) {
	let sum = 0;
	for (const item of items) {
		sum += price(
			item.count,
			item.each
		);
	}
	return sum;
}
