#pragma once
// The side bar's folder tree as a tracked repository sees it: the rows of
// changed files and folders are redrawn through the catalogue's change calls
// (dir_changed and file_changed with position -1), and the whole tree is
// refreshed when the ignore rules change or the repository goes.

#include "catalogue/file_change_listener.h"
#include "core/ref_counted.h"

class vcs_data_source : public file_change_listener, public ref_counted {
public:
    virtual void refresh_tree() = 0;
};
