#pragma once
// Named notifications: any part of the program announces an event by name
// to the callbacks that owners registered under it, without knowing them.
// The registry is used on the main thread; post_notification_later is the
// way to post from another thread.
//
// The registry keys view the caller's name text, which must outlive it:
// names are string constants.

#include "core/function.h"
#include "core/value.h"

using notification_callback = function<void(void*)>;

// Appends the callback under the name; an owner may register several.
void add_notification_listener(void* owner, char const* name, notification_callback callback);
// Calls the name's callbacks in registration order with the data, there
// and then; callbacks registered meanwhile are reached in the same walk.
void post_notification(char const* name, void* data);
// Any thread: copies the value and posts it to the main queue, where the
// callbacks get a pointer to the copy.
void post_notification_later(char const* name, value const& data);
// Every callback of the owner, under every name.
void remove_notification_listeners(void* owner);
