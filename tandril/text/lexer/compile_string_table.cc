/*
 * Empties a string table, then interns two names whose order fixes their ids.
 */
#include "tandril/text/lexer/compile_string_table.h"

void make_compile_string_table(string_table* table) {
    table->clear();
    table->intern16("main");
    table->intern16("$top_level_main");
}
