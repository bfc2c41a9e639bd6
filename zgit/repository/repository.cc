#include "zgit/repository/repository.h"

#include "zgit/config/load_config.h"
#include "zgit/repository/discovery.h"
#include "zgit/repository/read_object_format.h"

namespace zgit {

namespace {

// Git keeps extensions.objectFormat in the common folder's configuration, so
// a linked work tree of a SHA-256 repository reads it from there.
object_format format_of(file_system* fs, error_log* log, std::string const& common_dir) {
    SP<config> const loaded = load_config_file(fs, log, common_dir, common_dir + "/config");
    return read_object_format(loaded.get());
}

}  // namespace

repository::repository(file_system* fs, SP<error_log> log, std::string git_dir, std::string work_tree,
                       bool work_tree_from_config, config_layers layers, bool track_work_tree)
    : fs(fs),
      log(std::move(log)),
      git_dir(std::move(git_dir)),
      work_tree(std::move(work_tree)),
      work_tree_from_config(work_tree_from_config),
      layers(std::move(layers)),
      track_work_tree(track_work_tree),
      common_dir(read_common_dir(fs, this->git_dir)),
      attribute_rules(new attributes(fs, this->work_tree)),
      hash_kind(format_of(fs, this->log.get(), common_dir)),
      objects(new object_store(fs, hash_kind)) {}

}  // namespace zgit
