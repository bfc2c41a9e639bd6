#pragma once
// Tells the editor which hooks the plug-ins listen to (request 282), so that
// it sends no event nobody hears. Sent on the calling thread before it goes
// on, so that a reply the main thread gives later comes after it.

void report_listened_hooks();
