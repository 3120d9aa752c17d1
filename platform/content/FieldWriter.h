#pragma once
#include <string>
#include <vector>

#include "platform/content/BuildPass.h"
#include "platform/content/ContentJson.h"

class Component;
struct TypeDesc;

// The field-value pass of ContentBuilder: writes a file's values into components through
// their reflected fields (numbers, vectors, colours, enums by name, lists and records).
// References are not set here: they wait in the pass until the whole tree exists
// (ReferenceResolver), and a later write of a value drops those read earlier into it.
class FieldWriter {
public:
    explicit FieldWriter(BuildPass& pass) : pass_(pass) {}

    // `j` is an object of field values by name for component `c`.
    void WriteFields(const ContentJson::Json& j, const std::string& ptr, const BuildPass::FileContext& ctx, Component* c);

private:
    using Json = ContentJson::Json;
    using FileContext = BuildPass::FileContext;
    using FieldStep = BuildPass::FieldStep;
    using PendingRef = BuildPass::PendingRef;

    void WriteValue(const TypeDesc& type, void* p, const Json& v, const std::string& ptr, const FileContext& ctx,
                    Component* owner, std::vector<FieldStep>& steps);
    void WriteEnum(const TypeDesc& type, void* p, const Json& v, const std::string& ptr, const FileContext& ctx);
    // A later write of a value wins over references read earlier into it (an override over
    // the nested prefab's own value).
    void DropPending(Component* owner, const std::vector<FieldStep>& steps);

    BuildPass& pass_;
};
