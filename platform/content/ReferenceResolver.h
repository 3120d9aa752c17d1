#pragma once
#include "platform/content/BuildPass.h"

class AssetDatabase;

// The reference pass of ContentBuilder, once the whole tree of a file exists: sets every
// reference the field pass read (paths inside the file, "@kind/name" assets, ":Type" for a
// component) in reading order, or records why it cannot be set.
class ReferenceResolver {
public:
    ReferenceResolver(AssetDatabase& database, BuildPass& pass) : database_(database), pass_(pass) {}

    void ResolveAll();

private:
    using FileContext = BuildPass::FileContext;
    using PendingRef = BuildPass::PendingRef;

    void Resolve(const PendingRef& r);

    AssetDatabase& database_;
    BuildPass& pass_;
};
