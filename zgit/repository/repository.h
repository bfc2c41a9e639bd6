#pragma once
// zgit::repository: the record of one opened repository. Construction finds
// the common folder, makes the attribute store for the work tree, reads the
// object format and makes the object store; the scan fills in the rest.

#include <string>

#include "core/ref_counted.h"
#include "zgit/attributes/attributes.h"
#include "zgit/config/config_file_list.h"
#include "zgit/config/error_log.h"
#include "zgit/files/file_system.h"
#include "zgit/objects/object_store.h"
#include "zgit/objects/oid.h"

namespace zgit {

class repository final : public ref_counted {
public:
    repository(file_system* fs, SP<error_log> log, std::string git_dir, std::string work_tree,
               bool work_tree_from_config, config_layers layers, bool track_work_tree);

    file_system* const fs;
    SP<error_log> const log;  // may be null
    std::string const git_dir;
    std::string const work_tree;
    bool const work_tree_from_config;
    config_layers const layers;
    bool const track_work_tree;
    // Where the objects, refs and shared configuration are: the folder
    // "commondir" names in a linked work tree, else the git folder.
    std::string const common_dir;
    SP<attributes> const attribute_rules;
    object_format const hash_kind;
    SP<object_store> const objects;
};

}  // namespace zgit
