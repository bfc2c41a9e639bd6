#pragma once
// FoldingRules: how one buffer's text folds. The fold style comes from the
// "fold_style" setting; empty means the syntax's own rules.

#include <string>

class MetaInfoStore;

class FoldingRules {
public:
    explicit FoldingRules(MetaInfoStore* store) : store(store) {}

    void set_fold_style(std::string style) { fold_style_ = std::move(style); }
    std::string const& fold_style() const { return fold_style_; }
    MetaInfoStore* meta_info() const { return store; }

private:
    MetaInfoStore* store;
    std::string fold_style_;
};
