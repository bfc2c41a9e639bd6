#pragma once
// Folds the attributes of every tag of the text: what lies between a tag's
// name and its closing ">" (a "/" before it stays visible), where that is
// more than one character.

class TextBufferView;

void fold_tag_attributes(TextBufferView& view);
