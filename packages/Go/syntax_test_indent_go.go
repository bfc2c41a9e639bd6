// SYNTAX TEST reindent "Packages/Go/Go.tmLanguage"
func sum(values []int) int {
	total := 0
	for _, v := range values {
		total += v
	}
	return total
}
