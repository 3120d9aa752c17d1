#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

#include "platform/content/ContentError.h"

class AssetDatabase;

// The parsed content files, each read once (through JsonReader) for the database's
// lifetime, so a prefab nested many times is parsed once.
class ContentDocuments {
public:
    struct Document {
        const nlohmann::ordered_json* root = nullptr;  // null when missing or unreadable
        bool missing = false;
        std::optional<ContentError> error;  // why it cannot be read
    };

    explicit ContentDocuments(AssetDatabase& database);
    ~ContentDocuments();
    ContentDocuments(const ContentDocuments&) = delete;
    ContentDocuments& operator=(const ContentDocuments&) = delete;

    // The file `name` ("prefabs/follower"); the result lives as long as this.
    const Document& Get(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
