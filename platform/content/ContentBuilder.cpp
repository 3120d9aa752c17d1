/*
 * Builds a prefab or scene file in fixed steps: fetch the parsed document, create the object tree,
 * resolve references, then release the held roots. A BuildPass made per call carries errors, file
 * contexts and pending references between ObjectBuilder and ReferenceResolver, while the parsed
 * documents are shared by later calls. Standard exceptions become recorded errors, so callers
 * judge success by the error list and not by the returned pointers alone.
 */
#include "platform/content/ContentBuilder.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/BuildPass.h"
#include "platform/content/ContentDocuments.h"
#include "platform/content/ContentPath.h"
#include "platform/content/ObjectBuilder.h"
#include "platform/content/ReferenceResolver.h"

struct ContentBuilder::Impl {
    explicit Impl(AssetDatabase& database) : db(database), documents(database) {}

    // The file's document, or null with the reason recorded in the pass.
    const ContentDocuments::Document* Document(BuildPass& pass, const std::string& name) {
        const std::string file = ContentPath::FileOf(name);
        const ContentDocuments::Document& doc = documents.Get(name);
        if (doc.missing) pass.Fail(file, {}, "missing file '" + file + "'");
        else if (doc.error) pass.Fail(file, {}, doc.error->message);
        return doc.root ? &doc : nullptr;
    }

    AssetDatabase& db;
    ContentDocuments documents;
};

ContentBuilder::ContentBuilder(AssetDatabase& database) : impl_(std::make_unique<Impl>(database)) {}

ContentBuilder::~ContentBuilder() = default;

GameObject* ContentBuilder::BuildPrefab(const std::string& name, Scene& scene, std::vector<ContentError>& errors,
                                        const std::function<void(GameObject*)>& treeBuilt) {
    BuildPass pass(scene, errors);
    const std::string file = ContentPath::FileOf(name);
    try {
        const ContentDocuments::Document* doc = impl_->Document(pass, name);
        if (!doc) return nullptr;
        // The deque keeps this reference valid when further contexts are appended, and pending
        // references hold pointers to contexts too.
        BuildPass::FileContext& ctx = pass.contexts.emplace_back();
        ctx.file = file;
        pass.chain.push_back(name);
        GameObject* root = ObjectBuilder(impl_->documents, pass).BuildObject(*doc->root, "", ctx, nullptr, 0);
        // Set before ResolveAll, since reference paths in a prefab file are relative to this root.
        ctx.root = root;
        if (root && treeBuilt) treeBuilt(root);
        if (root) ReferenceResolver(impl_->db, pass).ResolveAll();
        // Comes last, because activating a root earlier could wake behaviours whose references are
        // not set yet.
        pass.ReleaseHeld();
        return root;
    } catch (const std::exception& e) {
        pass.Fail(file, {}, std::string("could not be built: ") + e.what());
        pass.ReleaseHeld();
        return nullptr;
    }
}

std::vector<GameObject*> ContentBuilder::BuildScene(const std::string& name, Scene& scene, std::vector<ContentError>& errors) {
    BuildPass pass(scene, errors);
    const std::string file = ContentPath::FileOf(name);
    std::vector<GameObject*> roots;
    try {
        const ContentDocuments::Document* doc = impl_->Document(pass, name);
        if (!doc) return roots;
        BuildPass::FileContext& ctx = pass.contexts.emplace_back();
        ctx.file = file;
        ctx.isScene = true;
        pass.chain.push_back(name);
        // If this throws, roots stays empty; after a throw from ResolveAll the built roots are
        // still returned, so the caller must look at errors.
        roots = ObjectBuilder(impl_->documents, pass).BuildSceneRoots(*doc->root, ctx);
        ReferenceResolver(impl_->db, pass).ResolveAll();
        pass.ReleaseHeld();
    } catch (const std::exception& e) {
        pass.Fail(file, {}, std::string("could not be built: ") + e.what());
        pass.ReleaseHeld();
    }
    return roots;
}
