/*
 * Gathers the errors of one build without repeats and keeps root objects inactive until
 * ReleaseHeld gives each the activity last asked for it.
 */
#include "platform/content/BuildPass.h"

#include <algorithm>

#include "platform/core/GameObject.h"

void BuildPass::Fail(const std::string& file, const std::string& path, const std::string& message) {
    ContentError e{file, path, message};
    if (std::find(errors_.begin(), errors_.end(), e) == errors_.end()) errors_.push_back(std::move(e));
}

void BuildPass::Hold(GameObject* root) {
    root->SetActive(false);
    heldRoots_.emplace_back(root, true);
}

void BuildPass::SetActive(GameObject* go, bool value) {
    for (auto& [held, wanted] : heldRoots_)
        if (held == go) {
            // Only the wish is noted, so Hold must come before the file's own activity setting for
            // that setting to be deferred.
            wanted = value;
            return;
        }
    go->SetActive(value);
}

void BuildPass::ReleaseHeld() {
    for (auto& [go, wanted] : heldRoots_) go->SetActive(wanted);
    heldRoots_.clear();
}
