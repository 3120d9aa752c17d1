/*
 * Caches parsed content files by name: the first Get reads and parses the text, and later ones
 * return the stored result. Failures are stored as well, so a missing or broken file is not tried
 * again.
 */
#include "platform/content/ContentDocuments.h"

#include <nlohmann/json.hpp>

#include <map>

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentPath.h"
#include "platform/core/JsonReader.h"

struct ContentDocuments::Impl {
    struct Entry {
        Document document;
        nlohmann::ordered_json root;
    };
    AssetDatabase& database;
    std::map<std::string, Entry> entries;  // a map: entries never move, so roots stay put
};

ContentDocuments::ContentDocuments(AssetDatabase& database) : impl_(new Impl{database, {}}) {}

ContentDocuments::~ContentDocuments() = default;

const ContentDocuments::Document& ContentDocuments::Get(const std::string& name) {
    auto it = impl_->entries.find(name);
    if (it != impl_->entries.end()) return it->second.document;
    // Filled in place, since document.root points at the root stored beside it; a copied Entry
    // would still point into the old one.
    Impl::Entry& e = impl_->entries[name];
    std::string problem;
    if (auto text = impl_->database.ReadContentFile(name, problem)) {
        if (JsonReader::Parse(*text, e.root, problem)) e.document.root = &e.root;
        else e.document.error = ContentError{ContentPath::FileOf(name), {}, problem};
    } else if (!problem.empty()) {
        e.document.error = ContentError{ContentPath::FileOf(name), {}, problem};
    } else {
        e.document.missing = true;
    }
    return e.document;
}
