#include "tandril/text/view/macro_store.h"

value_array& macro_store() {
    // Never destroyed: it lives as long as the process.
    static value_array* store = new value_array;
    return *store;
}

value api_get_macro() { return value(macro_store()); }
