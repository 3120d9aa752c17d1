/*
 * Checks that a material reads back what was set on it, falls back to defaults otherwise, and
 * folds its settings into one look. Two tests follow materials through renderers, where changing a
 * renderer's own copy must leave the shared one alone. The rest go through an asset database whose
 * render kinds are registered first, and check either the object built or the path and text of the
 * error. The loaders append to an error list owned by the caller, so one list can serve several
 * loads.
 */
#include "platform/content/AssetDatabase.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssetLoader.h"
#include "platform/render/RenderTypes.h"
#include "tests/platform/render/RenderFixture.h"

namespace {

struct DefaultCase {
    ShaderProgram program;
    const char* property;
    // False for a name the shader does not declare. Such a name is still read, and the case gives
    // the value expected then: _Fill on Lit is undeclared but reads 1.
    bool declared;
    float value;  // the colour's red channel, or the float
};

class MaterialDefaultTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(MaterialDefaultTest, UnsetPropertiesReadTheShadersDefaults) {
    const DefaultCase& c = GetParam();
    Material m(Shader::Builtin(c.program));
    EXPECT_EQ(m.HasProperty(c.property), c.declared) << c.property;
    const std::string p = c.property;
    // The getter is chosen by name, so a case for another float property must be added here too.
    // Otherwise it would be read as a colour and its red channel compared.
    const bool isFloat = p == "_Fill" || p == "_MinY" || p == "_MaxY";
    EXPECT_FLOAT_EQ(isFloat ? m.GetFloat(p) : m.GetColor(p).r, c.value) << c.property;
}
INSTANTIATE_TEST_SUITE_P(Cases, MaterialDefaultTest,
                         ::testing::Values(DefaultCase{ShaderProgram::Lit, "_Color", true, 1.0f},
                                           DefaultCase{ShaderProgram::Lit, "_TintColor", true, 1.0f},
                                           DefaultCase{ShaderProgram::Lit, "_Fill", false, 1.0f},
                                           DefaultCase{ShaderProgram::Fill, "_Fill", true, 1.0f},
                                           DefaultCase{ShaderProgram::Fill, "_MinY", true, 0.0f},
                                           DefaultCase{ShaderProgram::Fill, "_MaxY", true, 1.0f},
                                           DefaultCase{ShaderProgram::Fill, "_TintColor", true, 0.5f},
                                           DefaultCase{ShaderProgram::Background, "_Color0", true, 1.0f},
                                           DefaultCase{ShaderProgram::Background, "_Color", false, 1.0f}));

TEST(MaterialTest, SetPropertiesAreReadBackAndChangeTheLook) {
    Material m(Shader::Builtin(ShaderProgram::Fill));
    // Held by value, so it keeps the look from before the changes: its fill stays 1 below while a
    // new look reports 0.25.
    const Material::Look before = m.look();
    m.SetColor("_Color", {0.2f, 0.4f, 0.6f, 1.0f});
    m.SetFloat("_Fill", 0.25f);
    m.SetFloat("_Wobble", 3.0f);
    EXPECT_TRUE(m.HasProperty("_Wobble"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Wobble"), 3.0f);
    EXPECT_EQ(m.GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_FLOAT_EQ(before.fill, 1.0f);
    EXPECT_FLOAT_EQ(m.look().fill, 0.25f);
    EXPECT_FLOAT_EQ(m.look().color.g, 0.4f);
    m.SetShader(Shader::Builtin(ShaderProgram::Night));
    EXPECT_EQ(m.look().program, ShaderProgram::Night);
    EXPECT_FLOAT_EQ(m.GetColor("_Color").b, 0.6f);  // the shader changes, the settings stay
}

TEST(MaterialTest, TheTintMultipliesTheColourAndItsAlphaFades) {
    Material m;
    m.SetColor("_Color", {1.0f, 0.5f, 0.5f, 1.0f});
    m.SetColor("_TintColor", {0.5f, 1.0f, 1.0f, 0.25f});
    // Channel by channel: 1 x 0.5, 0.5 x 1, 0.5 x 1, and for alpha 1 x 0.25. An alpha of 0.25 must
    // also mark the look as transparent.
    EXPECT_EQ(m.look().color, Color(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_TRUE(m.look().transparent);
}

TEST_F(RenderTest, MaterialGivesARenderersOwnCopyAndLeavesTheOthers) {
    Material* shared = MakeMaterial({0, 0, 1});
    MeshRenderer* a = MakeMesh("cube", {0, 0, 0}, shared);
    MeshRenderer* b = MakeMesh("cube", {2, 0, 0}, shared);
    // Asking for material() is what makes the copy, and from then on sharedMaterial() returns that
    // copy for this renderer too. Code that means to change all users must keep the shared pointer
    // itself.
    Material* own = a->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // made once
    own->SetColor({1, 0, 0});
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(shared->color(), Color(0, 0, 1));
    a->SetSharedMaterial(shared);  // assigning a material drops the copy
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_EQ(a->material()->color(), Color(0, 0, 1));  // a fresh copy of the shared one
}

TEST_F(RenderTest, AClonedRendererStartsFromTheSharedMaterial) {
    Material* shared = MakeMaterial({0, 1, 0});
    MeshRenderer* original = MakeMesh("cube", {0, 0, 0}, shared);
    // The original now holds a yellow copy of its own. The clone must point at the green shared
    // material instead, and the original is destroyed before the check so that a clone leaning on
    // its copy would show.
    original->material()->SetColor({1, 1, 0});
    GameObject* clone = Object::Instantiate(original->gameObject());
    Object::Destroy(original->gameObject());
    Frames(1);
    EXPECT_EQ(clone->GetComponent<MeshRenderer>()->sharedMaterial(), shared);
}

// Files of materials/ and shaders/ through the loaders, as content has them.
class MaterialContentTest : public EngineTest {
protected:
    // The engine takes ownership of the database and the fixture keeps a plain pointer to it. The
    // kinds are registered here, before a test body can load anything.
    MaterialContentTest() : database(engine.AddSubsystem(std::make_unique<AssetDatabase>(THRONGWAY_TEST_DATA_DIR "/render"))) {
        RegisterRenderAssetKinds(*database);
    }
    Object* LoadText(const std::string& json, std::vector<ContentError>& errors) {
        Object* made = RenderAssetLoader::LoadMaterial(*database, "materials/test", json, errors);
        // Takes a null result as well, so failed loads need no special path. The caller gets a
        // plain pointer that stays valid until the fixture goes; it must not delete it.
        owned.emplace_back(made);
        return made;
    }
    AssetDatabase* database;
    std::vector<std::unique_ptr<Object>> owned;
};

TEST_F(MaterialContentTest, AMaterialFileSetsItsShaderColoursAndFloats) {
    std::vector<ContentError> errors;
    // Covers both ways to write a colour: a hex string and an array of four numbers. In #FF8000
    // the green byte is 0x80, so 128 / 255, about 0.502, is expected.
    auto* m = dynamic_cast<Material*>(
        LoadText(R"({"shader": "@shaders/night", "colors": {"_Color": "#FF8000", "_TintColor": [1, 1, 1, 0.5]}, "floats": {"_Fill": 0.3}})", errors));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(m->shader()->program, ShaderProgram::Night);
    EXPECT_NEAR(m->color().g, 128.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->GetColor("_TintColor").a, 0.5f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Fill"), 0.3f);
}

TEST_F(MaterialContentTest, ContentReferencesLoadMaterialsByName) {
    auto* m = dynamic_cast<Material*>(database->Load("@materials/crowd"));
    ASSERT_NE(m, nullptr) << database->FirstErrorText();
    EXPECT_EQ(m->shader()->program, ShaderProgram::Lit);
    EXPECT_EQ(database->Load("@materials/crowd"), m);  // loaded once
}

struct BadFile {
    const char* json;
    // Where in the JSON the fault lies, as keys joined by slashes. Empty when the text as a whole
    // cannot be read.
    const char* path;
    const char* words;
};

// Deeper than any reader allows: refused before anything of it is built.
const std::string kDeepMaterial = "{\"floats\": " + std::string(100000, '[') + std::string(100000, ']') + "}";

// Takes the parameter through WithParamInterface because the content fixture already brings the
// GoogleTest base class.
class BadMaterialTest : public MaterialContentTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadMaterialTest, NamesWhatIsWrongAndMakesNothing) {
    std::vector<ContentError> errors;
    EXPECT_EQ(LoadText(GetParam().json, errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].path, GetParam().path);
    EXPECT_NE(errors[0].message.find(GetParam().words), std::string::npos) << errors[0].message;
}
// In the last case the text before the brackets is 11 bytes long. With the outer brace as level 1,
// the 128th bracket opens level 129, and it is byte 11 + 128 = 139.
INSTANTIATE_TEST_SUITE_P(Cases, BadMaterialTest,
                         ::testing::Values(BadFile{R"({"colour": {}})", "/colour", "unknown key"},
                                           BadFile{R"({"colors": {"_Color": "red"}})", "/colors/_Color", "expected a colour"},
                                           BadFile{R"({"floats": {"_Fill": "half"}})", "/floats/_Fill", "expected a number"},
                                           BadFile{R"({"shader": "glossy"})", "/shader", "no shader 'glossy'"},
                                           BadFile{R"({"shader": "@shaders/missing"})", "/shader", "no shader"},
                                           BadFile{R"({"shader": )", "", "malformed JSON"},
                                           BadFile{kDeepMaterial.c_str(), "", "nested deeper than 128 levels at byte 139"}));

TEST_F(MaterialContentTest, AShaderFileNeedsAKnownProgram) {
    std::vector<ContentError> errors;
    std::unique_ptr<Object> ok(RenderAssetLoader::LoadShader(*database, "shaders/x", R"({"program": "fill", "transparent": true})", errors));
    auto* s = dynamic_cast<Shader*>(ok.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->program, ShaderProgram::Fill);
    EXPECT_TRUE(s->transparent);
    // Uses the same error list as the good shader above, so a size of 1 also proves that the good
    // one reported nothing.
    std::unique_ptr<Object> bad(RenderAssetLoader::LoadShader(*database, "shaders/y", R"({"program": "toon"})", errors));
    EXPECT_EQ(bad, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, "/program");
}

}  // namespace
