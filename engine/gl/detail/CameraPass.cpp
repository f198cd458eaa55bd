// A camera's pass: its renderers described and recorded, sorted into what
// comes from a picture and what is drawn live, and drawn.
#include "engine/gl/detail/Renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

namespace eng::gl_detail {

// depthOnly: the mesh's depth and nothing else (colour writes masked by the caller).
void RendererImpl::DrawMesh(MeshRenderer* mr, Material* mat, const Matrix4& viewProj, bool depthOnly) {
    MeshBuffers* b = res.Buffers(mr->mesh);
    if (!b) return;
    const Matrix4& model = mr->transform()->localToWorldMatrix();
    // A closed surface hides its own back faces: dropping them before
    // set-up halves a software rasteriser's work and changes no pixel.
    const bool cullHere = mr->mesh->closed && !cullEnabled;
    if (!depthOnly) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, res.Texture(mat->mainTexture, true));
        const bool magnified = mat->mainTexture &&
                               SampledMagnified(*mr->mesh, viewProj * model, res.Texels(mat->mainTexture), viewportW,
                                                viewportH, cullHere || cullEnabled);
        glBindSampler(0, magnified ? res.samplerMagnified : res.samplerLit);
    }
    if (depthOnly) {
        glUseProgram(prog.depth);
        glUniformMatrix4fv(prog.depthModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(prog.depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    } else if (mat->shader != ShaderKind::Lit) {
        glUseProgram(prog.unlit);
        glUniformMatrix4fv(prog.unlitModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(prog.unlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform4fv(prog.unlitColor, 1, glm::value_ptr(mat->color()));
        glUniform1i(prog.unlitTex, 0);
    } else {
        const bool perVertex = def.vertexLitFlat && camOrtho && b->flatFaces;
        DrawLitSetup(model, mat, viewProj, perVertex);
        stats.vertexLitMeshes += perVertex;
    }
    const GridLod::Range r = LodRange(*b, model, viewProj);
    if (cullHere) glEnable(GL_CULL_FACE);
    glBindVertexArray(b->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
    glBindVertexArray(0);
    if (cullHere) glDisable(GL_CULL_FACE);
    ++stats.drawCalls;
    ++stats.meshes;
    stats.triangles += static_cast<int>(r.count / 3);
}

// perVertex: litFlat, for a mesh of flat faces under an orthographic view.
void RendererImpl::DrawLitSetup(const Matrix4& model, Material* mat, const Matrix4& viewProj, bool perVertex) {
    if (perVertex && prog.EnsureLitFlat()) SetLightUniforms();
    const Programs::LitUniforms& u = perVertex ? prog.lfu : prog.lu;
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUseProgram(perVertex ? prog.litFlat : prog.lit);
    glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4fv(u.color, 1, glm::value_ptr(mat->color()));
    glUniform1f(u.hasTex, mat->mainTexture ? 1.0f : 0.0f);
    glUniform1f(u.smooth, mat->smoothness);
    glUniform1f(u.emission, mat->emission);
    glUniform1i(u.tex, 0);
}

void RendererImpl::SetLightUniforms() {
    const LightingDef& L = lighting;
    for (const auto& [program, u] : {std::pair{prog.lit, prog.lu}, std::pair{prog.litFlat, prog.lfu}}) {
        if (!program) continue;
        glUseProgram(program);
        glUniform3fv(u.keyDir, 1, glm::value_ptr(glm::normalize(L.keyDirection)));
        glUniform3fv(u.keyColor, 1, glm::value_ptr(Vector3(L.keyColor) * L.keyIntensity));
        glUniform3fv(u.sky, 1, glm::value_ptr(Vector3(L.skyColor) * L.ambientIntensity));
        glUniform3fv(u.ground, 1, glm::value_ptr(Vector3(L.groundColor) * L.ambientIntensity));
        glUniform3fv(u.rimColor, 1, glm::value_ptr(Vector3(L.rimColor)));
        glUniform1f(u.rim, L.rimIntensity);
        glUniform1f(u.spec, L.specularIntensity);
        glUniform3fv(u.camPos, 1, glm::value_ptr(camPos));
        glUniform3fv(u.camForward, 1, glm::value_ptr(camForward));
        glUniform1f(u.ortho, camOrtho ? 1.0f : 0.0f);
    }
}

ScreenBox RendererImpl::BoxOf(const Vector3* pts, size_t n, const Matrix4& m, float vw, float vh) const {
    ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f, 1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i) {
        const Vector4 c = m * Vector4(pts[i], 1);
        if (c.w <= 1e-6f) return {-1e30f, -1e30f, 1e30f, 1e30f, -1, 1};  // behind a perspective eye
        const Vector3 ndc = Vector3(c) / c.w;
        const float x = (ndc.x * 0.5f + 0.5f) * vw, y = (ndc.y * 0.5f + 0.5f) * vh;
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        b.z0 = std::min(b.z0, ndc.z), b.z1 = std::max(b.z1, ndc.z);
    }
    return b;
}

// A thin curve across the screen (the aiming line, a trail) has a box
// far larger than its pixels; runs of its consecutive triangles give
// boxes close to them, so what it passes near is neither taken out of
// the still picture nor re-drawn into the depth buffer. Boxed by whole
// triangles (not runs of vertices, which split a strip's quads) so
// that together the parts hold every pixel the item draws.
void RendererImpl::AddParts(PassItem& pi, size_t firstIndex, const Matrix4& viewProj, float vw, float vh) {
    constexpr size_t kRun = 8, kMinTriangles = 48;
    constexpr float kMinArea = 128.0f * 128.0f;
    pi.partBegin = pi.partEnd = static_cast<uint32_t>(partBoxes.size());
    const size_t triangles = (batch.indices.size() - firstIndex) / 3;
    if (triangles < kMinTriangles || (pi.box.x1 - pi.box.x0) * (pi.box.y1 - pi.box.y0) < kMinArea) return;
    for (size_t t = 0; t < triangles; t += kRun) {
        partPoints.clear();
        const size_t end = firstIndex + 3 * std::min(t + kRun, triangles);
        for (size_t k = firstIndex + 3 * t; k < end; ++k) partPoints.push_back(batch.verts[batch.indices[k]].pos);
        partBoxes.push_back(BoxOf(partPoints.data(), partPoints.size(), viewProj, vw, vh));
    }
    pi.partEnd = static_cast<uint32_t>(partBoxes.size());
}

ScreenBox RendererImpl::MeshBox(MeshRenderer* mr, const Matrix4& viewProj, float vw, float vh) {
    const MeshBuffers* b = res.Buffers(mr->mesh);
    if (!b) return {};
    const Vector3 lo = b->boundsMin, hi = b->boundsMax;
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    return BoxOf(corners, 8, viewProj * mr->transform()->localToWorldMatrix(), vw, vh);
}

uint64_t RendererImpl::MeshSignature(MeshRenderer* mr, Material* mat) {
    Hasher h;
    h.Add(mr->transform()->localToWorldMatrix());
    h.Add(mat->color());
    h.Add(mat->smoothness);
    h.Add(mat->emission);
    h.Add(mat->shader);
    h.Add(mat->mainTexture ? mat->mainTexture->id : uint64_t{0});
    h.Add(mr->mesh->id);
    h.Add(mr->mesh->version);
    h.Add(mr->sortingLayer);
    h.Add(mr->sortingOrder);
    return h.h;
}

// Remembers the signature; true once it held for kStableFrames rendered frames in a row.
bool RendererImpl::Still(uint64_t serial, uint64_t signature) {
    Track& t = tracks[serial];
    if (t.seenFrame == frame) return t.stableFrames >= kStableFrames;
    if (t.seenFrame + 1 == frame && t.signature == signature) ++t.stableFrames;
    else t.stableFrames = 0;
    t.signature = signature;
    t.seenFrame = frame;
    return t.stableFrames >= kStableFrames;
}

// Describes every renderer the camera sees and records the blended ones'
// triangles, in draw order, into the batch buffers (uploaded once).
void RendererImpl::RecordPass(World& world, Camera* cam, const Matrix4& viewProj, float vw, float vh, bool track) {
    opaqueItems.clear();
    blendedItems.clear();
    items.clear();
    partBoxes.clear();
    for (Renderer* r : world.System<RenderRegistry>().renderers()) {
        if (!r->visible() || !((cam->cullingMask >> (r->gameObject()->layer() & 31)) & 1u)) continue;
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (mr) {
            Material* mat = mr->drawnMaterial();
            if (!mat || !mr->mesh || !res.Buffers(mr->mesh)) continue;
            if (!mat->transparent()) {
                PassItem pi;
                pi.renderer = r, pi.mesh = mr, pi.material = mat, pi.serial = r->registrationSerial();
                pi.box = MeshBox(mr, viewProj, vw, vh);
                pi.signature = MeshSignature(mr, mat);
                pi.still = track && Still(pi.serial, pi.signature);
                opaqueItems.push_back(pi);
                continue;
            }
            if (mat->color().a <= 0.002f) continue;
        }
        const float d = glm::dot(r->transform()->position() - camPos, camForward);
        items.push_back({r, mr, r->sortingLayer, r->sortingOrder, d, r->registrationSerial()});
    }
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.serial < b.serial;
    });

    batch.BeginRecording();
    const double now = world.time().time;
    for (const DrawItem& it : items) {
        Renderer* r = it.renderer;
        PassItem pi;
        pi.renderer = r, pi.serial = it.serial;
        if (MeshRenderer* mr = it.mesh) {
            pi.mesh = mr, pi.material = mr->drawnMaterial();
            pi.box = MeshBox(mr, viewProj, vw, vh);
            pi.signature = MeshSignature(mr, pi.material);
        } else {
            const size_t v0 = batch.verts.size(), i0 = batch.indices.size();
            pi.segBegin = static_cast<uint32_t>(batch.segments.size());
            if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
                DrawSprite(sr);
            } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
                DrawLine(lr);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) {
                DrawTrail(tr, now);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
                DrawParticles(ps);
            } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
                DrawTextMesh(tm);
            } else if (auto* cr = dynamic_cast<ClothRenderer*>(r)) {
                DrawCloth(cr);
            }
            batch.CloseSegment();
            pi.segEnd = static_cast<uint32_t>(batch.segments.size());
            pi.vertBegin = static_cast<uint32_t>(v0), pi.vertEnd = static_cast<uint32_t>(batch.verts.size());
            if (pi.segBegin == pi.segEnd) continue;  // nothing to draw
            Hasher h;
            h.Add(r->sortingLayer);
            h.Add(r->sortingOrder);
            h.Bytes(batch.verts.data() + v0, (batch.verts.size() - v0) * sizeof(Vtx));
            for (size_t i = i0; i < batch.indices.size(); ++i) h.Add(batch.indices[i] - static_cast<uint32_t>(v0));
            for (uint32_t s = pi.segBegin; s < pi.segEnd; ++s) {
                h.Add(batch.segments[s].tex), h.Add(batch.segments[s].sampling), h.Add(batch.segments[s].blend);
                h.Add(batch.segments[s].count);
            }
            pi.signature = h.h;
            stripPoints.clear();
            for (size_t v = v0; v < batch.verts.size(); ++v) stripPoints.push_back(batch.verts[v].pos);
            pi.box = BoxOf(stripPoints.data(), stripPoints.size(), viewProj, vw, vh);
            AddParts(pi, i0, viewProj, vw, vh);
        }
        pi.still = track && Still(pi.serial, pi.signature);
        blendedItems.push_back(pi);
    }
    // The batch lets go of its vertices once uploaded; MarkBackdrops reads them.
    recordedPositions.resize(batch.verts.size());
    for (size_t v = 0; v < batch.verts.size(); ++v) recordedPositions[v] = batch.verts[v].pos;
}

// Replays recorded batch items (and blended meshes) whose cached flag
// equals `cached` (or all), merging neighbouring runs of one state.
void RendererImpl::Replay(const std::vector<PassItem>& list, const Matrix4& viewProj, bool all, bool cached) {
    batch.UseRecorded(viewProj);
    Segment run{};
    bool open = false;
    for (const PassItem& it : list) {
        if (!all && it.cached != cached) continue;
        if (OutsideBuild(it)) continue;
        if (it.mesh) {
            if (open) batch.DrawSegment(run), open = false;
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            SetLightUniforms();
            // Only the near side of a see-through mesh, or a fading ball
            // shows its far side through itself.
            glEnable(GL_CULL_FACE);
            cullEnabled = true;
            DrawMesh(it.mesh, it.material, viewProj);
            glDisable(GL_CULL_FACE);
            cullEnabled = false;
            continue;
        }
        for (uint32_t s = it.segBegin; s < it.segEnd; ++s) {
            const Segment& sg = batch.segments[s];
            if (open && sg.tex == run.tex && sg.sampling == run.sampling && sg.blend == run.blend &&
                run.first + run.count == sg.first) {
                run.count += sg.count;
                continue;
            }
            if (open) batch.DrawSegment(run);
            run = sg, open = true;
        }
    }
    if (open) batch.DrawSegment(run);
}

// Which renderers may come from the picture: still ones (and, with keep,
// only those it holds, unchanged), except blended ones drawn over
// something live. Fills the live boxes and the cached serials, in order.
// Without withUi every UI graphic is live (the panning picture holds
// none: the UI does not pan).
void RendererImpl::Classify(const std::unordered_map<uint64_t, uint64_t>* keep, std::vector<uint64_t>& out,
                            bool withUi) {
    out.clear();
    liveOpaque.clear();
    liveBlended.clear();
    const auto allowed = [keep](const PassItem& it) {
        if (!it.still) return false;
        if (!keep) return true;
        const auto f = keep->find(it.serial);
        return f != keep->end() && f->second == it.signature;
    };
    for (PassItem& o : opaqueItems) {
        o.cached = allowed(o);
        if (o.cached) out.push_back(o.serial);
        else liveOpaque.push_back(o.box);
    }
    for (PassItem& t : blendedItems) {
        bool c = allowed(t);
        if (c)
            ForEachBox(t, [&](const ScreenBox& b) {
                for (const ScreenBox& r : liveOpaque)
                    if (c && b.Overlaps(r) && !b.Behind(r)) c = false;
                for (const ScreenBox& r : liveBlended)
                    if (c && b.Overlaps(r)) c = false;
            });
        t.cached = c;
        if (c) out.push_back(t.serial);
        else ForEachBox(t, [&](const ScreenBox& b) { liveBlended.push_back(b); });
    }
    // The UI is drawn over the whole world: a cached graphic must not
    // have anything live of the world, or live UI before it, under it.
    liveUi.clear();
    for (PassItem& u : uiItems) {
        bool c = withUi && allowed(u);
        for (const auto* list : {&liveOpaque, &liveBlended, &liveUi})
            for (const ScreenBox& r : *list)
                if (c && u.box.Overlaps(r)) c = false;
        u.cached = c;
        if (c) out.push_back(u.serial);
        else liveUi.push_back(u.box);
    }
}

void RendererImpl::OpaqueState() const {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    // The camera's mirror (it looks along +z with +x to the right) turns
    // counter-clockwise front faces clockwise on screen (and back, on a
    // target drawn upside down).
    glFrontFace(MirroredDraw() ? GL_CCW : GL_CW);
    glCullFace(GL_BACK);
}

// Draws the opaque items and then the blended ones whose cached flag
// equals `cached` (or all of them).
void RendererImpl::DrawItems(const Matrix4& viewProj, bool all, bool cached) {
    OpaqueState();
    for (const PassItem& o : opaqueItems)
        if ((all || o.cached == cached) && !OutsideBuild(o) && !(backdropsDrawn && o.backdrop))
            DrawMesh(o.mesh, o.material, viewProj);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    Replay(blendedItems, viewProj, all, cached);
    glDepthMask(GL_TRUE);
}

// Puts the still meshes' depth back wherever something live could pass
// behind them: colour masked, scissored to the union of the live
// rectangles each overlaps. One draw per mesh: a software rasteriser
// pays for a mesh's vertices on every draw, far more than for the few
// extra depth-only pixels of a union.
void RendererImpl::DepthPatches(const Matrix4& viewProj, GLint vx, GLint vy, GLsizei vw, GLsizei vh) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    OpaqueState();
    for (const PassItem& o : opaqueItems) {
        if (!o.cached) continue;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const auto* list : {&liveOpaque, &liveBlended})
            for (const ScreenBox& l : *list) {
                if (!o.box.Overlaps(l) || o.box.Behind(l)) continue;
                x0 = std::min(x0, l.x0), y0 = std::min(y0, l.y0), x1 = std::max(x1, l.x1), y1 = std::max(y1, l.y1);
            }
        x0 = std::max({x0, o.box.x0, 0.0f}) - 1, y0 = std::max({y0, o.box.y0, 0.0f}) - 1;
        x1 = std::min({x1, o.box.x1, float(vw)}) + 1, y1 = std::min({y1, o.box.y1, float(vh)}) + 1;
        if (x1 <= x0 || y1 <= y0) continue;
        const auto ix0 = static_cast<GLint>(std::floor(x0)), iy0 = static_cast<GLint>(std::floor(y0));
        Scissor(vx + ix0, vy + iy0, static_cast<GLsizei>(std::ceil(x1)) - ix0,
                static_cast<GLsizei>(std::ceil(y1)) - iy0);
        DrawMesh(o.mesh, o.material, viewProj, true);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Scissor(vx, vy, vw, vh);
}

// The solid meshes of the pass in grey by view depth, over white (far),
// the range spread over the depth of the meshes drawn.
void RendererImpl::DrawDepthView(const Matrix4& viewProj) {
    prog.EnsureDepthView();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    float dMin = 1e30f, dMax = -1e30f;
    for (const PassItem& o : opaqueItems) {
        const float d = glm::dot(o.mesh->transform()->position() - camPos, camForward);
        dMin = std::min(dMin, d), dMax = std::max(dMax, d);
    }
    if (dMin > dMax) return;
    constexpr float kMargin = 2;  // world units: the meshes' own depth around their centres
    OpaqueState();
    glUseProgram(prog.depthView);
    glUniformMatrix4fv(prog.dvViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(prog.dvCamPos, 1, glm::value_ptr(camPos));
    glUniform3fv(prog.dvCamForward, 1, glm::value_ptr(camForward));
    glUniform1f(prog.dvNear, dMin - kMargin);
    glUniform1f(prog.dvFar, dMax + kMargin);
    for (const PassItem& o : opaqueItems) {
        MeshBuffers* b = res.Buffers(o.mesh->mesh);
        if (!b) continue;
        const Matrix4& model = o.mesh->transform()->localToWorldMatrix();
        glUniformMatrix4fv(prog.dvModel, 1, GL_FALSE, glm::value_ptr(model));
        const GridLod::Range r = LodRange(*b, model, viewProj);
        glBindVertexArray(b->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t)));
        glBindVertexArray(0);
        ++stats.drawCalls;
        ++stats.meshes;
        stats.triangles += static_cast<int>(r.count / 3);
    }
}

// Draws one camera; with `cacheable` (the only camera, filling the
// screen) the vignette and the UI too, and then returns true.
bool RendererImpl::DrawCamera(World& world, Camera* cam, int w, int h, bool cacheable) {
    if (cam->showDepth) cacheable = false;
    const Rect pr = cam->pixelRect();
    const GLint vx = static_cast<GLint>(std::lround(pr.x)), vy = static_cast<GLint>(std::lround(pr.y));
    const GLsizei vw = static_cast<GLsizei>(std::lround(pr.width)), vh = static_cast<GLsizei>(std::lround(pr.height));
    if (vw <= 0 || vh <= 0) return false;
    viewportW = float(vw), viewportH = float(vh);
    ++stats.cameras;
    const Transform* ct = cam->transform();
    camPos = ct->position(), camForward = ct->forward(), camRight = ct->right(), camUp = ct->up();
    camOrtho = cam->orthographic;
    Matrix4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    // An orthographic view is drawn at whole pixels: the world's origin
    // lands on a pixel corner, so a pan moves every pixel by whole
    // pixels (and a view that creeps by less than half a pixel is still).
    const bool affine = viewProj[0][3] == 0 && viewProj[1][3] == 0 && viewProj[2][3] == 0 && viewProj[3][3] == 1;
    if (affine) {
        viewProj[3][0] = std::round(viewProj[3][0] * float(vw) * 0.5f) * 2.0f / float(vw);
        viewProj[3][1] = std::round(viewProj[3][1] * float(vh) * 0.5f) * 2.0f / float(vh);
    }

    uint64_t cameraSignature = 0, panSignature = 0;
    if (cacheable && affine) {
        Matrix4 still = viewProj;
        still[3][0] = still[3][1] = 0;
        Hasher hp;
        hp.Add(still), hp.Add(vx), hp.Add(vy), hp.Add(vw), hp.Add(vh), hp.Add(w), hp.Add(h);
        hp.Add(cam->backgroundColor), hp.Add(lighting), hp.Add(def.cacheSamples);
        panSignature = hp.h;
        pan.stable = panSignature == pan.seen && pan.seenFrame + 1 == frame ? pan.stable + 1 : 0;
        pan.seen = panSignature, pan.seenFrame = frame;
    }
    if (cacheable) {
        Hasher hc;
        hc.Add(viewProj), hc.Add(vx), hc.Add(vy), hc.Add(vw), hc.Add(vh), hc.Add(w), hc.Add(h);
        hc.Add(cam->backgroundColor), hc.Add(lighting), hc.Add(def.cacheSamples);
        cameraSignature = hc.h;
        if (cameraSignature == cache.cameraSeen && cache.cameraSeenFrame + 1 == frame) ++cache.cameraStable;
        else cache.cameraStable = 0;
        cache.cameraSeen = cameraSignature;
        cache.cameraSeenFrame = frame;
    }
    batch.BeginRecording();
    RecordPass(world, cam, viewProj, float(vw), float(vh), cacheable);
    if (cacheable) RecordUi(world, w, h);
    else uiItems.clear();
    batch.EndRecording();
    SetLightUniforms();

    // Choose between the picture as it is, a redrawn picture, or no picture.
    bool useCache = false, rebuild = false;
    if (cacheable && cache.cameraStable >= kStableFrames) {
        bool keepOk = false, same = false;
        if (cache.valid && cache.cameraSignature == cameraSignature) {
            Classify(nullptr, wantCached);
            Classify(&cache.signatures, keepCached);
            keepOk = keepCached == cache.serials;
            same = keepOk && wantCached == cache.serials;
        }
        const uint64_t age = frame - cache.builtFrame;
        if (same || (keepOk && age < kAddGapFrames)) {
            useCache = true;  // the last Classify matches the picture
        } else {
            Classify(nullptr, wantCached);
            if (!wantCached.empty() && (keepOk || !cache.valid || age >= kRemoveGapFrames) && CacheTargets(w, h))
                useCache = rebuild = true;
        }
    }

    if (!useCache && def.panPicture && panSignature && pan.stable >= kStableFrames && vx == 0 && vy == 0 && vw == w &&
        vh == h && DrawPanned(cam, viewProj, w, h, panSignature))
        return true;

    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    if (cam->showDepth) {
        DrawDepthView(viewProj);
        stats.liveRenderers += static_cast<int>(opaqueItems.size());
        return false;
    }
    if (!useCache) {
        if (cacheable) cache.valid = cache.valid && cache.cameraSignature == cameraSignature;
        stats.liveRenderers += static_cast<int>(opaqueItems.size() + blendedItems.size() + uiItems.size());
        // Composed from the second frame of a run of new views (a zoom, a
        // follow) on: a scene's first frame is drawn straight, so that the
        // composed frame's shader variants are not compiled on the way to it.
        const bool inRun = fullRun.camera == cam && fullRun.frame + 1 == frame;
        fullRun.camera = cam, fullRun.frame = frame;
        if (cacheable && def.composedFull && inRun && vx == 0 && vy == 0 && vw == w && vh == h &&
            cam->clearFlags == Camera::ClearFlags::SolidColor && DrawComposedFull(cam, viewProj, w, h))
            return true;
        if (cam->clearFlags == Camera::ClearFlags::SolidColor) {
            const Color c = cam->backgroundColor;
            glClearColor(c.r, c.g, c.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam->clearFlags == Camera::ClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        DrawItems(viewProj, true, false);
        if (!cacheable) return false;
        DrawVignette(w, h);
        DrawUiItems(w, h, true, false);
        return true;
    }

    if (rebuild) BuildCache(cam, viewProj, w, h, cameraSignature);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cache.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    CopyPicture(vx, vy, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    repair = held.live;  // this frame's live rectangles, as CopyPicture found them
    ClearLiveDepth(repair);
    glScissor(vx, vy, vw, vh);
    DepthPatches(viewProj, vx, vy, vw, vh);
    DrawItems(viewProj, false, false);
    DrawUiItems(w, h, false, false);
    stats.cacheUsed = true;
    for (const auto* list : {&opaqueItems, &blendedItems, &uiItems})
        for (const PassItem& it : *list) ++(it.cached ? stats.cachedRenderers : stats.liveRenderers);
    return true;
}

}  // namespace eng::gl_detail
