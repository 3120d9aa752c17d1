/*
 * Draws a DrawList with OpenGL: one scene program, switched by an integer uniform, for meshes, and
 * another for UI quads. Render clears, uploads the frame's instances into one shared buffer and
 * draws the cameras through DrawView; DrawUi then walks the UI steps and calls DrawView again for
 * models that sit among the quads. Meshes are uploaded when first drawn and kept by id, UI
 * textures again when their version changes. Creating, drawing and destroying all need the GL
 * context current.
 */
#include "platform/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/render/DrawList.h"
#include "platform/render/GameWindow.h"
#include "platform/render/Mesh.h"
#include "platform/ui/UiDrawList.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's GL driver (compiling shaders while it draws) keeps allocations it never frees; they
// are not the game's, so the leak check looks away while the driver works.
using DriverAllocations = __lsan::ScopedDisabler;
#else
struct DriverAllocations {};
#endif

namespace {

// Three dot products with the instance's matrix rows place a vertex in the world. Cofactors keep
// normals square to a stretched surface: a scale of (2, 1, 1) multiplies them by (1, 2, 2), and
// the determinant's sign turns them back out under mirroring. The vertex colour's alpha says how
// far the instance's tint applies: at 0 the mesh keeps its own colour, at 1 it is multiplied.
// Program 3 skips both matrices and stretches a quad from -0.5 to 0.5 over the screen.
const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_emissive;
layout(location = 4) in vec4 i_row0;
layout(location = 5) in vec4 i_row1;
layout(location = 6) in vec4 i_row2;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_color2;
layout(location = 9) in vec4 i_params;
uniform mat4 u_viewProjection;
uniform int u_program;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_local;
out vec4 v_color;
out vec4 v_color2;
out vec3 v_own;
out float v_emissive;
out vec4 v_params;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    // Normals through the cofactors of the 3x3 part: right under any scale.
    vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
    vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
    vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
    vec3 r0 = cross(c1, c2);
    vec3 r1 = cross(c2, c0);
    vec3 r2 = cross(c0, c1);
    v_normal = (r0 * a_normal.x + r1 * a_normal.y + r2 * a_normal.z) * sign(dot(c0, r0));
    v_world = world;
    v_local = a_position;
    v_color = vec4(a_color.rgb * mix(vec3(1.0), i_color.rgb, a_color.a), i_color.a);
    v_color2 = i_color2;
    v_own = a_color.rgb;
    v_emissive = a_emissive;
    v_params = i_params;
    if (u_program == 3)
        gl_Position = vec4(a_position.xy * 2.0, 0.0, 1.0);
    else
        gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// Programs: 0 lit, 1 night, 2 fill, 3 background, 4 unlit (ShaderProgram's order).
const char* kSceneFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec3 v_local;
in vec4 v_color;
in vec4 v_color2;
in vec3 v_own;
in float v_emissive;
in vec4 v_params;
uniform int u_program;
uniform vec3 u_cameraPosition;
uniform vec3 u_toLight;
uniform vec3 u_light;
uniform vec3 u_ambient;
uniform vec3 u_fogColor;
uniform vec4 u_fog;  // mode (-1 none, 0 linear, 1 exp, 2 exp2), start, end, density
out vec4 o_color;

float Shape(vec2 uv, int shape) {
    float r = length(uv);
    if (shape == 1) return 1.0 - smoothstep(0.46, 0.5, r);
    if (shape == 2) {
        vec2 q = abs(uv) - vec2(0.32);
        float d = length(max(q, 0.0)) - 0.18;
        return 1.0 - smoothstep(-0.02, 0.0, d);
    }
    if (shape == 3) {
        float t = clamp(r * 2.0, 0.0, 1.0);
        return (1.0 - t * t) * (1.0 - t * t);
    }
    return 1.0;
}

// The night program's haze is the fog colour dimmed as its light is: a night street fades
// into the dark, not into the day's sky.
vec3 Fog(vec3 c) {
    if (u_fog.x < -0.5) return c;
    vec3 haze = u_program == 1 ? u_fogColor * 0.12 : u_fogColor;
    float d = distance(v_world, u_cameraPosition);
    float f;
    if (u_fog.x < 0.5)
        f = clamp((u_fog.z - d) / max(u_fog.z - u_fog.y, 0.0001), 0.0, 1.0);
    else if (u_fog.x < 1.5)
        f = exp(-u_fog.w * d);
    else
        f = exp(-(u_fog.w * d) * (u_fog.w * d));
    return mix(haze, c, f);
}

void main() {
    if (u_program == 3) {
        o_color = mix(v_color2, v_color, clamp(v_local.y + 0.5, 0.0, 1.0));
        return;
    }
    vec4 base = v_color;
    if (u_program == 4) {
        base.a *= Shape(v_local.xy, int(v_params.x + 0.5));
        if (base.a < 0.004) discard;
        o_color = vec4(Fog(base.rgb), base.a);
        return;
    }
    if (u_program == 2) {
        // The fill rises with _Fill through the band of world heights [_MinY, _MaxY]; a band
        // of no height is a step at _MinY, and a fill of 1 or more fills the whole model.
        float band = v_params.z - v_params.y;
        float t = abs(band) > 1e-6 ? clamp((v_world.y - v_params.y) / band, 0.0, 1.0) : (v_world.y < v_params.y ? 0.0 : 1.0);
        if (v_params.x < 1.0 && t >= v_params.x) {
            base = vec4(v_own * v_color2.rgb, v_color2.a);
            if (base.a < 0.004) discard;
        }
    }
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, normalize(u_toLight)), 0.0);
    vec3 lit;
    if (u_program == 1) {
        lit = base.rgb * (u_ambient * 0.55 + u_light * diffuse * 0.3);
        lit = mix(lit, v_own * 1.25, clamp(v_emissive, 0.0, 1.0));
    } else {
        lit = base.rgb * (u_ambient + u_light * diffuse * 0.65);
        lit = mix(lit, base.rgb, clamp(v_emissive, 0.0, 1.0) * 0.3);
    }
    o_color = vec4(Fog(lit), base.a);
}
)";

// Maps pixels, counted from the bottom left, to clip space: on a 540 x 960 screen (0, 0) becomes
// (-1, -1) and (270, 480) the centre, (0, 0).
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and vertex colour multiply, so a quad that samples white shows its vertex colour
// unchanged.
const char* kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// Returns 0 on failure, with the driver's log in `error` and the shader deleted; GL never uses 0
// as a shader's name.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from both stages, or returns 0 with the reason. The failing paths delete what
// they made, so the caller has nothing to free.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. Doing it
    // here covers success and failure alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader program does not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// With a buffer bound, GL reads the pointer argument of attribute and draw calls as a byte offset
// into that buffer.
void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Points the per-instance attributes at instance `first` of the bound instance buffer.
void PointInstances(size_t first) {
    // OpenGL 3.3 has no draw call that starts at a given instance, so the attributes are moved
    // instead: an instance is 24 floats, 96 bytes, and a batch starting at instance 100 reads from
    // byte 9600. The mesh's vertex array and the instance buffer must both be bound, since the
    // vertex array records the buffer bound at this moment.
    const size_t base = first * sizeof(DrawInstance);
    const GLsizei stride = sizeof(DrawInstance);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, row0)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, row1)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, row2)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, color2)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(DrawInstance, params)));
}

}  // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(GameWindow* window, std::string& error) {
    std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
    // Only borrowed, for ReadPixels: the window has to outlive the backend.
    b->window_ = window;
    if (!b->Build(error)) return nullptr;
    return b;
}

bool GlRenderBackend::Build(std::string& error) {
    [[maybe_unused]] DriverAllocations driverWork;
    sceneProgram_ = Link(kSceneVertex, kSceneFragment, error);
    if (!sceneProgram_) return false;
    uiProgram_ = Link(kUiVertex, kUiFragment, error);
    if (!uiProgram_) return false;
    // Looked up once and kept for the frames to come. A uniform the driver dropped as unused gives
    // -1, which the glUniform calls ignore.
    u_.viewProjection = glGetUniformLocation(sceneProgram_, "u_viewProjection");
    u_.program = glGetUniformLocation(sceneProgram_, "u_program");
    u_.cameraPosition = glGetUniformLocation(sceneProgram_, "u_cameraPosition");
    u_.toLight = glGetUniformLocation(sceneProgram_, "u_toLight");
    u_.light = glGetUniformLocation(sceneProgram_, "u_light");
    u_.ambient = glGetUniformLocation(sceneProgram_, "u_ambient");
    u_.fogColor = glGetUniformLocation(sceneProgram_, "u_fogColor");
    u_.fog = glGetUniformLocation(sceneProgram_, "u_fog");
    u_.uiScreen = glGetUniformLocation(uiProgram_, "u_screen");
    u_.uiTexture = glGetUniformLocation(uiProgram_, "u_texture");
    // Must exist before the first MeshFor, which ties each mesh's vertex array to this name. Its
    // storage is allocated later by UploadInstances; the name stays the same, so the vertex arrays
    // keep working when it grows.
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiEbo_);
    // The vertex array records the index buffer and the attribute layout, so DrawUi binds just
    // this one object. A corner is eight floats: position, texture coordinates, colour. UploadUi
    // writes them in that order, and the two must change together.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(4 * sizeof(float)));
    glBindVertexArray(0);
    // GL holds an error until it is asked, so one check here covers the calls above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    [[maybe_unused]] DriverAllocations driverWork;
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    // A slot that never received a complete image has no texture to delete.
    for (UiTexture& t : uiTextures_)
        if (t.id) glDeleteTextures(1, &t.id);
    // Build may have failed before the later objects were made, hence the checks.
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiEbo_) glDeleteBuffers(1, &uiEbo_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (sceneProgram_) glDeleteProgram(sceneProgram_);
    if (uiProgram_) glDeleteProgram(uiProgram_);
}

// Returns the mesh's GPU copy, uploading it the first time its id is seen. The id is all that is
// compared: new vertices under an old id would not be noticed. Copies stay until the backend is
// destroyed.
GlRenderBackend::GpuMesh& GlRenderBackend::MeshFor(const Mesh& mesh) {
    auto it = meshes_.find(mesh.id());
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    g.indexCount = static_cast<int>(mesh.indices().size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)), mesh.vertices().data(),
                 GL_STATIC_DRAW);
    // Bound while the mesh's vertex array is, which therefore remembers it; DrawView never binds
    // an index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)), mesh.indices().data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, emissive)));
    // Attribute pointers take the buffer bound when they are set, so the mesh's own four come
    // before this switch and the instance's six after it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint loc = 4; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        // Advances these once per instance instead of once per vertex. The setting is kept in the
        // vertex array, so only the pointers need moving for later batches.
        glVertexAttribDivisor(loc, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    return meshes_.emplace(mesh.id(), g).first->second;
}

void GlRenderBackend::Render(const DrawList& list) {
    [[maybe_unused]] DriverAllocations driverWork;
    drawCalls_ = 0;
    glViewport(0, 0, list.width, list.height);
    // The scissor and the depth mask also limit glClear, so both are reset before it; otherwise
    // state left from the last frame could keep parts of the buffers uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Once for the whole frame, before any DrawView: batches of cameras and canvas scenes alike
    // index into this one array.
    UploadInstances(list);
    for (const DrawCamera& cam : list.cameras) {
        if (cam.clearColor) {
            glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // The picture of earlier cameras stays and this one draws over it. Their depth goes,
            // or nearer things they drew would hide this camera's.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawView(list, cam);
    }
    DrawUi(list);
}

void GlRenderBackend::UploadInstances(const DrawList& list) {
    const size_t bytes = list.instances.size() * sizeof(DrawInstance);
    if (bytes == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A bigger store when it grows; otherwise orphan last frame's so the driver need not wait.
    if (bytes > instanceCapacity_) instanceCapacity_ = bytes + bytes / 2;
    // Half as much again is reserved when it grows: 1000 instances need 96,000 bytes and get
    // 144,000, enough until a frame has more than 1500. The store does not shrink again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.instances.data());
}

// Draws one camera's batches in the order listed, so the passes and any back-to-front sorting must
// already be in the list. Scene cameras and canvas models both come through here; viewport,
// scissor and clearing are left to the caller. It sets its program, uniforms and blending anew
// because UI drawing may have come between two calls.
void GlRenderBackend::DrawView(const DrawList& list, const DrawCamera& cam) {
    glUseProgram(sceneProgram_);
    const DrawEnvironment& env = list.environment;
    glUniform3f(u_.toLight, env.toLight.x, env.toLight.y, env.toLight.z);
    glUniform3f(u_.light, env.light.r, env.light.g, env.light.b);
    glUniform3f(u_.ambient, env.ambient.r, env.ambient.g, env.ambient.b);
    glUniform3f(u_.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
    // A mode of -1 makes the shader return colours unfogged, whether the scene has no fog or this
    // camera opts out.
    glUniform4f(u_.fog, env.fog && cam.fog ? static_cast<float>(env.fogMode) : -1.0f, env.fogStart, env.fogEnd, env.fogDensity);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);  // the game's frame is left-handed: front faces wind clockwise
    glCullFace(GL_BACK);
    // The view applies first, then the projection. The product goes to GL untransposed, so its
    // elements must lie in memory column by column.
    const Matrix4x4 vp = cam.projection * cam.view;
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, vp.m);
    glUniform3f(u_.cameraPosition, cam.position.x, cam.position.y, cam.position.z);
    // Matches no program, so the first batch always sets the uniform, whatever the previous view
    // left in it.
    int program = -1;
    for (uint32_t b = cam.firstBatch; b < cam.firstBatch + cam.batchCount; ++b) {
        const DrawBatch& batch = list.batches[b];
        if (static_cast<int>(batch.program) != program) {
            program = static_cast<int>(batch.program);
            glUniform1i(u_.program, program);
        }
        switch (batch.pass) {
            case DrawPass::Background:
                // Neither tests nor writes depth, so anything drawn later covers it.
                glDisable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
                glDisable(GL_BLEND);
                break;
            case DrawPass::Opaque:
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_TRUE);
                glDisable(GL_BLEND);
                glDisable(GL_POLYGON_OFFSET_FILL);
                break;
            case DrawPass::Shadow:
                glEnable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
                glEnable(GL_BLEND);
                glEnable(GL_POLYGON_OFFSET_FILL);
                // A shadow lies almost in the plane of the ground. The negative offset pulls it
                // towards the eye, so it passes the depth test there instead of flickering.
                glPolygonOffset(-1.0f, -4.0f);
                break;
            case DrawPass::Transparent:
                glEnable(GL_DEPTH_TEST);
                // Hidden by opaque geometry but writing no depth of its own; otherwise a near
                // see-through surface would blot out one drawn after it further back.
                glDepthMask(GL_FALSE);
                glEnable(GL_BLEND);
                glDisable(GL_POLYGON_OFFSET_FILL);
                break;
        }
        // With culling off, the lit programs turn the normal round on back faces, so both sides
        // take light properly.
        if (batch.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        GpuMesh& mesh = MeshFor(*batch.mesh);
        glBindVertexArray(mesh.vao);
        // PointInstances needs this binding, and MeshFor or the UI upload may have left another
        // buffer bound.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        if (instancing_) {
            PointInstances(batch.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.instanceCount));
            ++drawCalls_;
        } else {
            // Without instancing each copy is its own draw of one instance, through the same
            // shader and attributes. A batch of 50 then adds 50 to drawCalls_ instead of 1.
            for (uint32_t i = 0; i < batch.instanceCount; ++i) {
                PointInstances(batch.firstInstance + i);
                glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
                ++drawCalls_;
            }
        }
    }
    glBindVertexArray(0);
    // Neither may leak out: the offset would apply to whatever is filled next, and a depth mask
    // left off would stop a later depth clear from working.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

// Brings textures and quad buffers up to date before DrawUi takes its steps. `ui.textures` must
// not be null; DrawUi checks that before calling.
void GlRenderBackend::UploadUi(const UiDrawList& ui) {
    const std::vector<UiTextureImage>& images = *ui.textures;
    // Slots match the texture numbers that quads carry, so the list only grows.
    if (uiTextures_.size() < images.size()) uiTextures_.resize(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        UiTexture& t = uiTextures_[i];
        const UiTextureImage& img = images[i];
        if (t.uploaded && t.version == img.version) continue;
        // An image without all its pixels is passed over, since GL would read beyond its data. The
        // slot keeps its earlier upload if it has one; if not, DrawUi draws with the white
        // texture's slot.
        if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
            continue;
        if (!t.id) glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        // Only one level is uploaded. GL's default minifying filter expects mipmaps and would
        // treat the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.version = img.version;
        t.uploaded = true;
    }

    const size_t quads = ui.quads.size();
    // 32 floats a quad: four corners of eight.
    uiVertices_.resize(quads * 32);
    for (size_t q = 0; q < quads; ++q) {
        const UiQuad& quad = ui.quads[q];
        float* v = uiVertices_.data() + q * 32;
        for (int c = 0; c < 4; ++c) {
            // Corners 1 and 2 form the top edge. Giving them the second colour lets the GPU blend
            // a vertical gradient between the edges.
            const bool top = quad.hasTopColor && (c == 1 || c == 2);
            v[c * 8 + 0] = quad.corners[c].x;
            v[c * 8 + 1] = quad.corners[c].y;
            v[c * 8 + 2] = quad.corners[c].u;
            v[c * 8 + 3] = quad.corners[c].v;
            v[c * 8 + 4] = top ? quad.topR : quad.r;
            v[c * 8 + 5] = top ? quad.topG : quad.g;
            v[c * 8 + 6] = top ? quad.topB : quad.b;
            v[c * 8 + 7] = top ? quad.topA : quad.a;
        }
    }
    // Bound before the index upload below, which goes to whatever index buffer the bound vertex
    // array holds.
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)), uiVertices_.data(), GL_STREAM_DRAW);
    if (quads > uiQuadCapacity_) {
        // Indices depend only on a quad's number, so they are rebuilt only when the capacity is
        // passed: 100 quads reserve 100 + 50 + 64 = 214.
        uiQuadCapacity_ = quads + quads / 2 + 64;
        std::vector<uint32_t> indices(uiQuadCapacity_ * 6);
        for (size_t q = 0; q < uiQuadCapacity_; ++q) {
            const uint32_t b = static_cast<uint32_t>(q * 4);
            // Two triangles share the diagonal from corner 0 to corner 2: quad 2 owns vertices 8
            // to 11 and draws 8, 9, 10 and 8, 10, 11.
            const uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            for (int k = 0; k < 6; ++k) indices[q * 6 + static_cast<size_t>(k)] = pattern[k];
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
}

void GlRenderBackend::DrawUi(const DrawList& list) {
    const UiDrawList* ui = list.ui;
    if (!ui) return;
    // Without quads or textures the canvas scenes are still drawn.
    const bool hasQuads = !ui->quads.empty() && ui->textures;
    if (hasQuads) UploadUi(*ui);
    bool uiState = false;  // the UI's program and state are set (a canvas scene changes them)
    auto scissor = [](bool on, const UiRect& clip) {
        if (!on) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        // GL wants a corner and a size, counted from the bottom left as the quads are: x from 100
        // to 300 becomes 100 and a width of 200.
        glScissor(static_cast<GLint>(clip.xMin), static_cast<GLint>(clip.yMin), static_cast<GLsizei>(clip.xMax - clip.xMin),
                  static_cast<GLsizei>(clip.yMax - clip.yMin));
    };
    list.ForEachUiStep([&](const UiDrawStep& step) {
        if (step.kind == UiDrawStep::Kind::Scene) {
            const DrawCanvasScene& scene = list.canvasScenes[step.scene];
            // A fresh depth buffer: what the canvas drew before lies behind the model, whatever
            // the scene's cameras left there.
            glDisable(GL_SCISSOR_TEST);
            // Like the scissor, a depth mask left off would hold back the clear. The model's own
            // clip comes only after it.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            scissor(scene.hasClip, scene.clip);
            DrawView(list, scene.camera);
            uiState = false;
            return;
        }
        // ForEachUiStep counts quads without looking at textures, so quad steps arrive even when
        // there is no texture list.
        if (!hasQuads) return;
        if (!uiState) {
            glUseProgram(uiProgram_);
            glUniform2f(u_.uiScreen, static_cast<float>(list.width), static_cast<float>(list.height));
            glUniform1i(u_.uiTexture, 0);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(uiVao_);
            // Drawing order alone decides what covers what among quads, and they show whichever
            // way their corners wind.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            uiState = true;
        }
        // SameRun has made sure the whole run shares this quad's texture and clip.
        const UiQuad& first = ui->quads[step.first];
        // A texture number out of range, or one not uploaded yet, falls back to the white slot, so
        // the quad is still drawn.
        const uint32_t tex = first.texture < uiTextures_.size() && uiTextures_[first.texture].uploaded ? first.texture : kUiTextureWhite;
        glBindTexture(GL_TEXTURE_2D, tex < uiTextures_.size() ? uiTextures_[tex].id : 0);
        scissor(first.hasClip, first.clip);
        // Six indices a quad: the run [3, 5) draws 12 of them, starting at byte 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((step.end - step.first) * 6), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(step.first) * 6 * sizeof(uint32_t)));
        ++drawCalls_;
    });
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// False without a window. It reads the back buffer, so call it after Render and before the window
// presents the frame.
bool GlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return window_ && window_->ReadPixels(rgba, width, height);
}

void GlRenderBackend::Finish() {
    [[maybe_unused]] DriverAllocations driverWork;
    // Blocks until the GL commands issued so far have been carried out, not merely handed to the
    // driver.
    glFinish();
}
