#include "tandril/text/token/storage/phantom_object.h"

#include "ui/control/control.h"

SP<control> PhantomObject::create_control() { return nullptr; }
