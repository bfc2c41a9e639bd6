/*
 * Sends the editor one numbered snapshot, whose lock is released before the request goes out.
 */
#include "runner/listened_hooks_report.h"

#include "runner/listened_hooks.h"
#include "runner/request_functions.h"

void report_listened_hooks() {
    listened_hooks_snapshot const snapshot = take_listened_hooks_snapshot();
    send_request<282>(snapshot.sequence, snapshot.reloads_done, snapshot.names);
}
