#pragma once
// plugin_runner-3.3's interpreter start-up, once, on the main thread: the
// corvane_api module, the ':'-joined search path, the executable's folder
// as working directory, the 3.3 start-up rules, the import of corvane,
// corvane_plugin.set_override_path(packages path) and SSL_CERT_FILE from
// certifi when it is unset or empty. Never finalised.

// Every failure after the interpreter started is printed and start-up goes
// on; an interpreter that cannot start ends the process. On return the
// calling thread no longer holds the interpreter lock.
void init_python33();
