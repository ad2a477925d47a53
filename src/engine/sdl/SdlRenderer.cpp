/*
 * Draws a list of meshes through an SDL renderer and repaints only what changed where it can. Draw
 * has Changes compare the list with the last one, then paints in one of three ways: the whole
 * frame, the changed area on a back buffer found to survive a present, or the changed area in a
 * frame texture that is copied out. All three end in Paint, which uploads textures, splits and
 * clips triangles and passes them to SDL. Paint reads the bounds that Changes stored by command
 * index, so Changes must come first, with the same list. Presenting is left to the caller.
 */
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine::sdl {

namespace {

// SDL's software rasterizer maps textures wrongly across large triangles (its
// fixed-point area overflows), which shows as a level picture torn along the
// quad's diagonal. Textured triangles are split until no edge is longer than this.
constexpr float kMaxTexturedEdge = 160.f;

// Gives the same vertex for (a, b) and (b, a), so two triangles that both halve a shared edge meet
// without a gap. Colours round up at a half: 4 and 7 give 6.
SDL_Vertex Mid(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto avg = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
            {avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b), avg(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

// The squared length, to be compared with a squared limit; this saves a square root for each edge.
float Edge(const SDL_Vertex& a, const SDL_Vertex& b) {
    float dx = a.position.x - b.position.x, dy = a.position.y - b.position.y;
    return dx * dx + dy * dy;
}

// Expects t from 0 to 1, which keeps the colours in range. Going from 200 to 100 at t = 0.25 gives
// 175.
SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
    return {{a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t},
            {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
            {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t}};
}

// The rasterizer also maps vertices outside the target wrongly, so triangles are
// clipped to the viewport here (Sutherland-Hodgman) and fanned back into triangles.
void Clip(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_FRect& r,
          std::vector<SDL_Vertex>& out) {
    auto inside = [&](const SDL_Vertex& v) {
        return v.position.x >= r.x && v.position.x <= r.x + r.w && v.position.y >= r.y && v.position.y <= r.y + r.h;
    };
    // The common case: a triangle wholly inside, borders included, is passed on unchanged.
    if (inside(a) && inside(b) && inside(c)) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    std::vector<SDL_Vertex> poly{a, b, c}, next;
    // Signed distance inside each edge: x - left, right - x, y - top, bottom - y.
    auto dist = [&](const SDL_Vertex& v, int edge) {
        switch (edge) {
        case 0: return v.position.x - r.x;
        case 1: return r.x + r.w - v.position.x;
        case 2: return v.position.y - r.y;
        default: return r.y + r.h - v.position.y;
        }
    };
    // Each pass cuts the polygon by one side of the rectangle and feeds the result to the next
    // pass. A polygon wholly outside one side becomes empty and ends the loop.
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const SDL_Vertex& p = poly[i];
            const SDL_Vertex& q = poly[(i + 1) % poly.size()];
            float dp = dist(p, edge), dq = dist(q, edge);
            if (dp >= 0) next.push_back(p);
            // The edge crosses the border, so a vertex is added at the crossing. With p 30 inside
            // and q 10 outside, t = 30 / (30 + 10) = 0.75. The signs differ, so the divisor is not
            // zero.
            if ((dp >= 0) != (dq >= 0)) next.push_back(Lerp(p, q, dp / (dp - dq)));
        }
        poly.swap(next);
    }
    // The clipped polygon is convex, so a fan from its first vertex covers it: 5 vertices give 3
    // triangles. Fewer than 3 give none, and writing i + 1 avoids an unsigned underflow on an
    // empty polygon.
    for (size_t i = 1; i + 1 < poly.size(); ++i) out.insert(out.end(), {poly[0], poly[i], poly[i + 1]});
}

// Cuts the triangle at its edge midpoints into four of half the size until they are small enough,
// then clips each one. An edge of 1000 goes 500, 250, 125, so three levels and 64 triangles. The
// depth limit caps the output at 4096 pieces before clipping, enough to bring an edge of 10240
// down to 160.
void Split(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_FRect& clip,
           std::vector<SDL_Vertex>& out, int depth) {
    float longest = std::max({Edge(a, b), Edge(b, c), Edge(c, a)});
    if (depth >= 6 || longest <= kMaxTexturedEdge * kMaxTexturedEdge) {
        Clip(a, b, c, clip, out);
        return;
    }
    SDL_Vertex ab = Mid(a, b), bc = Mid(b, c), ca = Mid(c, a);
    Split(a, ab, ca, clip, out, depth + 1);
    Split(ab, b, bc, clip, out, depth + 1);
    Split(ca, bc, c, clip, out, depth + 1);
    Split(ab, bc, ca, clip, out, depth + 1);
}

// A 64-bit hash of raw bytes, eight at a time: enough to tell one frame's mesh from the last.
uint64_t HashBytes(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        // Copied rather than read through a cast pointer, as the data need not be aligned to 8
        // bytes.
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes are padded with zeros. The size is mixed in below, so data that merely
    // ends in zero bytes does not hash like its shorter form by construction.
    uint64_t tail = 0;
    std::memcpy(&tail, p + i, size - i);
    h = (h ^ tail ^ size) * kMul;
    return h ^ (h >> 32);
}

} // namespace

// Grows to the box around both: {10, 10, 20, 20} with {40, 5, 50, 15} becomes {10, 5, 50, 20}.
// Empty rectangles are left out, or their corners would stretch the box.
void PixelRect::Include(const PixelRect& r) {
    if (r.Empty()) return;
    if (Empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0), y0 = std::min(y0, r.y0), x1 = std::max(x1, r.x1), y1 = std::max(y1, r.y1);
}

// The right and bottom sides are exclusive, so rectangles that only touch, one ending at 20 and
// the next starting at 20, do not overlap.
bool PixelRect::Overlaps(const PixelRect& r) const {
    return !Empty() && !r.Empty() && x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Mode mode) : m_renderer(renderer), m_mode(mode) {}

// Must run while the SDL renderer still exists, since the textures belong to it. The renderer
// itself is not destroyed here; that stays with whoever made it.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, u] : m_textures) SDL_DestroyTexture(u.texture);
    for (auto& [path, u] : m_assetTextures) SDL_DestroyTexture(u.texture);
    if (m_frame) SDL_DestroyTexture(m_frame);
}

// Counts how often a picture can be halved and still have at least one texel for each output
// pixel. For 1024 x 512 at 5 texels per pixel: 512 x 256 at 2.5, then 256 x 128 at 1.25, so 2.
int SdlRenderer::Halvings(int width, int height, float texelsPerPixel) {
    // Sides stay even so texel centres keep their places, and no side drops below this.
    constexpr int kMinSide = 128;
    int n = 0;
    while (texelsPerPixel >= 2 && width % 2 == 0 && height % 2 == 0 && width / 2 >= kMinSide && height / 2 >= kMinSide)
        width /= 2, height /= 2, texelsPerPixel /= 2, ++n;
    return n;
}

namespace {
// Its pixels are those of its asset file, as any other texture of that file shows them.
bool SharesAssetPixels(const Texture& texture) { return texture.IsAssetImage() && texture.Version() == 1; }
} // namespace

// Unchanged textures of one asset file share an upload under the file's name; others get their own
// under their id. Once a texture's version moves past 1 it uses its own entry, so its new pixels
// do not show in the others. Creates the entry if there is none.
SdlRenderer::Uploaded& SdlRenderer::Entry(const Texture& texture) {
    return SharesAssetPixels(texture) ? m_assetTextures[texture.Name()] : m_textures[texture.Id()];
}

// Makes the same choice of map as Entry. It does not destroy the SDL texture, so the entry must no
// longer hold one.
void SdlRenderer::Forget(const Texture& texture) {
    if (SharesAssetPixels(texture))
        m_assetTextures.erase(texture.Name());
    else
        m_textures.erase(texture.Id());
}

// Returns the SDL texture to draw with, uploading only when there is none yet, the version has
// changed or a finer copy is needed. Null means an empty image or an SDL failure, and Paint then
// skips the mesh.
SDL_Texture* SdlRenderer::Upload(const Texture& texture, const std::shared_ptr<const Texture>& owner,
                                  float texelsPerPixel) {
    auto& u = Entry(texture);
    // Owners are held weakly, so an upload does not keep its textures alive; DropUnused frees it
    // once they have all expired. Each owner is listed once, however often it is drawn.
    const bool known = std::any_of(u.owners.begin(), u.owners.end(),
                                   [&](const std::weak_ptr<const Texture>& o) { return o.lock() == owner; });
    if (!known) u.owners.push_back(owner);
    const bool fit = m_fitTextures && texture.IsAssetImage() && texelsPerPixel > 0;
    // Drawn a little larger than at its first upload (an animation overshooting its rest
    // size), a halved texture is kept: only a quarter larger or more is it made finer.
    constexpr float kRefineAt = 1.25f;
    // Take 1024 x 1024 first drawn at 4 texels per pixel: 2 halvings. Drawn 20% larger, 3.33 *
    // 1.25 = 4.17 still allows 2 and it is kept; 30% larger, 3.08 * 1.25 = 3.85 allows only 1 and
    // it is uploaded again. Drawn smaller, it is kept as well.
    if (u.texture && u.version == texture.Version() &&
        (!fit || Halvings(texture.Width(), texture.Height(), texelsPerPixel * kRefineAt) >= u.halvings)) {
        if (m_releasePixels) texture.ReleaseUploadedPixels(); // another texture of its image uploaded it
        return u.texture;
    }
    const int halvings = fit ? Halvings(texture.Width(), texture.Height(), texelsPerPixel) : 0;
    int held = 0;
    const Image* source = &texture.DrawnImage(held);
    // Halving cannot be undone, so if the held pixels are already too coarse the full image is
    // taken and halved from the start.
    if (held > halvings) source = &texture.GetImage(), held = 0; // finer than its pixels are held
    Image halved;
    // Only the missing steps are done: pixels held at 1 halving and wanted at 3 are halved twice.
    // Each step reads the previous result before the assignment replaces it.
    for (int i = held; i < halvings; ++i) source = &(halved = source->Halved());
    const Image& img = *source;
    int w = img.Width(), h = img.Height();
    if (w <= 0 || h <= 0) return nullptr;
    // An SDL texture cannot change its size, so it is refilled only if the size matches and made
    // anew otherwise.
    if (u.texture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(u.texture, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!u.texture) {
            Log::Error(std::string("Cannot create a texture: ") + SDL_GetError());
            // Erases the entry that u refers to, so u must not be used after this.
            Forget(texture);
            return nullptr;
        }
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
    }
    // Our images are stored bottom row first; SDL wants the top row first. Flipped a band
    // at a time: a whole flipped copy would double a large picture's memory for a moment.
    constexpr int kBandRows = 64;
    std::vector<Color32> band(static_cast<size_t>(w) * std::min(h, kBandRows));
    for (int top = 0; top < h; top += kBandRows) {
        const int rows = std::min(kBandRows, h - top);
        // With h = 100 the second band has top = 64 and 36 rows: its first row comes from image
        // row 35 and its last from row 0.
        for (int y = 0; y < rows; ++y)
            std::copy_n(&img.Pixels()[static_cast<size_t>(h - 1 - top - y) * w], w, &band[static_cast<size_t>(y) * w]);
        const SDL_Rect rect{0, top, w, rows};
        SDL_UpdateTexture(u.texture, &rect, band.data(), w * 4);
    }
    u.version = texture.Version();
    u.halvings = halvings;
    u.bytes = static_cast<size_t>(w) * h * 4;
    if (fit) Resources::NoteDrawnHalvings(texture.Name(), texture.Width(), texture.Height(), halvings);
    // The pixels are released last because img may refer to the texture's own image. An entry is
    // published only once, even if it is uploaded again.
    if (m_releasePixels) {
        if (SharesAssetPixels(texture) && !u.published) {
            u.published = std::make_shared<const UploadedImage>(UploadedImage{texture.Name(), texture.Width(), texture.Height()});
            Resources::PublishUpload(u.published);
        }
        texture.ReleaseUploadedPixels();
    }
    return u.texture;
}

// Counts 4 bytes a pixel, the frame texture included: 1080 x 1920 alone is 8294400 bytes.
size_t SdlRenderer::UploadedTextureBytes() const {
    size_t bytes = m_frame ? static_cast<size_t>(m_frameWidth) * m_frameHeight * 4 : 0;
    for (const auto& [id, u] : m_textures) bytes += u.bytes;
    for (const auto& [path, u] : m_assetTextures) bytes += u.bytes;
    return bytes;
}

// Frees uploads that no living texture uses. The two maps have different keys, hence the generic
// lambda run over both.
void SdlRenderer::DropUnused() {
    auto drop = [](auto& uploads) {
        for (auto it = uploads.begin(); it != uploads.end();) {
            auto& owners = it->second.owners;
            // For an entry that was never published, use_count() below is 0, so its owners alone
            // decide.
            std::erase_if(owners, [](const std::weak_ptr<const Texture>& o) { return o.expired(); });
            // A texture made from a published upload keeps it before it is first drawn.
            if (!owners.empty() || it->second.published.use_count() > 1) {
                ++it;
                continue;
            }
            SDL_DestroyTexture(it->second.texture);
            it = uploads.erase(it);
        }
    };
    drop(m_textures);
    drop(m_assetTextures);
}

// Finds the area that may look different from the last frame. Each command gets a hash of its
// texture's id and version, its vertices and its indices, and is compared with the command at the
// same position last time. A command inserted at the front therefore shifts the rest, and those
// that no longer match their neighbour are repainted.
PixelRect SdlRenderer::Changes(const RenderList& list, const Viewport& vp) {
    const float sx = list.screenSize.x > 0 ? vp.width / list.screenSize.x : 1.f;
    const float sy = list.screenSize.y > 0 ? vp.height / list.screenSize.y : 1.f;
    // The last frame's entries become the previous ones, and the swap lets both vectors keep their
    // storage.
    m_previous.swap(m_painted);
    m_painted.clear();
    for (const auto& cmd : list.commands) {
        const Mesh& mesh = cmd.mesh;
        Painted p;
        if (!mesh.Empty()) {
            const uint64_t id = mesh.texture ? mesh.texture->Id() : 0;
            uint64_t h = HashBytes(&id, sizeof id, mesh.texture ? mesh.texture->Version() : 1);
            h = HashBytes(mesh.vertices.data(), mesh.vertices.size() * sizeof(Vertex), h);
            p.signature = HashBytes(mesh.indices.data(), mesh.indices.size() * sizeof(int), h);
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (const Vertex& v : mesh.vertices) {
                // List positions count upwards and pixels downwards. With a screen 1920 high drawn
                // at half size, y = 1900 becomes (1920 - 1900) * 0.5 = 10.
                const float x = v.position.x * sx, y = (list.screenSize.y - v.position.y) * sy;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
            // A pixel of margin: filtering and the rasterizer's rounding reach past the exact edge.
            auto lo = [](float v, int limit) { return std::clamp(static_cast<int>(std::floor(v)) - 1, 0, limit); };
            auto hi = [](float v, int limit) { return std::clamp(static_cast<int>(std::ceil(v)) + 1, 0, limit); };
            // A mesh from 10.4 to 20.2 gets bounds 9 to 22, cut to the viewport. The test keeps
            // the 1e30 starting values from being cast to int when no vertex was counted.
            if (minX <= maxX) p.bounds = {lo(minX, vp.width), lo(minY, vp.height), hi(maxX, vp.width), hi(maxY, vp.height)};
        }
        // Empty meshes are stored too, so index i here is always command i of the list.
        m_painted.push_back(p);
    }
    uint64_t frame = HashBytes(&list.clearColor, sizeof list.clearColor, 7);
    frame = HashBytes(&list.screenSize, sizeof list.screenSize, frame);
    const int size[2] = {vp.width, vp.height};
    m_previousFrameSignature = m_frameSignature;
    m_frameSignature = HashBytes(size, sizeof size, frame);
    const PixelRect whole{0, 0, vp.width, vp.height};
    // The clear colour, the screen size and the viewport size affect every pixel, so a change in
    // one of them repaints everything.
    if (m_frameSignature != m_previousFrameSignature) return whole;
    // Outside the commands that differ, every command paints what it painted last frame.
    PixelRect changed;
    // Runs to the longer list, so the places of removed commands are repainted. A moved command
    // adds both its old and new place: from 10-20 to 30-40 gives 10-40.
    const size_t n = std::max(m_painted.size(), m_previous.size());
    for (size_t i = 0; i < n; ++i) {
        const Painted* now = i < m_painted.size() ? &m_painted[i] : nullptr;
        const Painted* before = i < m_previous.size() ? &m_previous[i] : nullptr;
        if (now && before && now->signature == before->signature) continue;
        if (now) changed.Include(now->bounds);
        if (before) changed.Include(before->bounds);
    }
    return changed;
}

// The area is relative to the viewport; ox and oy say where the viewport starts in the current
// target, which is 0, 0 in the frame texture.
void SdlRenderer::Paint(const RenderList& list, const Viewport& vp, const PixelRect& area, int ox, int oy) {
    SDL_Rect clip{ox + area.x0, oy + area.y0, area.x1 - area.x0, area.y1 - area.y0};
    SDL_RenderSetClipRect(m_renderer, &clip);
    Color32 clear = list.clearColor.To32();
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, 255);
    // A filled rectangle, because SDL_RenderClear ignores the clip rectangle and would wipe the
    // parts being kept.
    SDL_RenderFillRect(m_renderer, &clip);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND); // plain-colour meshes blend too

    const float sx = list.screenSize.x > 0 ? vp.width / list.screenSize.x : 1.f;
    const float sy = list.screenSize.y > 0 ? vp.height / list.screenSize.y : 1.f;
    // Geometry is clipped to the whole viewport, not to the repainted area, so a
    // partly repainted frame has exactly the pixels of a whole one.
    const SDL_FRect whole{static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(vp.width),
                          static_cast<float>(vp.height)};
    for (size_t c = 0; c < list.commands.size(); ++c) {
        const Mesh& mesh = list.commands[c].mesh;
        // Commands that miss the area are skipped; the others keep their list order, which
        // blending depends on.
        if (mesh.Empty() || !m_painted[c].bounds.Overlaps(area)) continue;
        // Texels per output pixel: the list's screen is scaled into the viewport.
        const float texelsPerPixel = mesh.texelsPerPixel / std::max(sx, sy);
        SDL_Texture* tex = mesh.texture ? Upload(*mesh.texture, mesh.texture, texelsPerPixel) : nullptr;
        if (mesh.texture && !tex) continue;
        m_vertices.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vertex& v = mesh.vertices[i];
            m_vertices[i].position = {ox + v.position.x * sx, oy + (list.screenSize.y - v.position.y) * sy};
            m_vertices[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
            // The v axis is flipped because Upload stores the top row first.
            m_vertices[i].tex_coord = {v.uv.x, 1.f - v.uv.y};
        }
        m_split.clear();
        // Three indices make a triangle; one or two left over at the end are ignored.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const SDL_Vertex &a = m_vertices[mesh.indices[i]], &b = m_vertices[mesh.indices[i + 1]],
                             &cc = m_vertices[mesh.indices[i + 2]];
            if (tex)
                Split(a, b, cc, whole, m_split, 0);
            else
                Clip(a, b, cc, whole, m_split);
        }
        // Clipping may leave nothing to draw. The vertices are already listed three to a triangle,
        // so no index array is passed.
        if (!m_split.empty())
            SDL_RenderGeometry(m_renderer, tex, m_split.data(), static_cast<int>(m_split.size()), nullptr, 0);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

// True means the texture does not hold the last frame and everything must be painted. It is also
// returned on failure, but then the mode has become Immediate, which Draw checks next.
bool SdlRenderer::EnsureFrameTexture(int width, int height) {
    if (m_frame && m_frameWidth == width && m_frameHeight == height) return false;
    if (m_frame) SDL_DestroyTexture(m_frame);
    m_frame = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    m_frameWidth = width, m_frameHeight = height;
    if (!m_frame) {
        Log::Warning(std::string("Cannot keep the frame in a texture; every frame is painted whole: ") + SDL_GetError());
        m_mode = Mode::Immediate;
        return true;
    }
    // The copy to the output should replace pixels, not blend with them, and it is drawn at its
    // own size, so no filtering is wanted.
    SDL_SetTextureBlendMode(m_frame, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_frame, SDL_ScaleModeNearest);
    return true;
}

namespace {
// Two colours that survive a 16-bit output format, drawn at the output's corner
// on the probe's two frames.
constexpr SDL_Color kProbe[2] = {{8, 4, 16, 255}, {16, 12, 8, 255}};
} // namespace

bool SdlRenderer::ProbeShows(int stage) const {
    Uint8 px[4] = {};
    SDL_Rect corner{0, 0, 1, 1};
    // A failed read counts as not kept, which leads to the frame texture instead of a partial
    // repaint over unknown pixels.
    if (SDL_RenderReadPixels(m_renderer, &corner, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) return false;
    const SDL_Color& c = kProbe[stage];
    return px[0] == c.r && px[1] == c.g && px[2] == c.b;
}

// Blackens the whole output first, so whatever lies around a smaller viewport is covered too.
void SdlRenderer::PaintWhole(const RenderList& list, const Viewport& vp) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    Paint(list, vp, {0, 0, vp.width, vp.height}, vp.x, vp.y);
    m_lastRepaint = {0, 0, vp.width, vp.height};
}

// Returns true when it has drawn the frame, false when Draw must use the frame texture. At stage 0
// it paints and leaves the first probe colour, at stage 1 it looks for that one and leaves the
// second, and at stage 2 it looks for the second and settles on kKept. Those three frames are
// painted whole.
bool SdlRenderer::DrawOnKeptBackBuffer(const RenderList& list, const Viewport& vp, const PixelRect& changed) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    if (w != m_outputWidth || h != m_outputHeight) {
        m_outputWidth = w, m_outputHeight = h;
        m_probeStage = 0; // a new back buffer: ask again
    }
    if (m_probeStage == kKept) {
        // With nothing changed, nothing is drawn: the back buffer already shows this frame.
        if (!changed.Empty()) Paint(list, vp, changed, vp.x, vp.y);
        m_lastRepaint = changed;
        return true;
    }
    if (m_probeStage == kNotKept) return false;
    // Two whole frames with a different corner pixel each: if each shows again after
    // its present, a present copies the back buffer and leaves it as it was.
    if (m_probeStage > 0 && !ProbeShows(m_probeStage - 1)) {
        m_probeStage = kNotKept;
        Log::Info("The back buffer is not kept between frames; the frame is kept in a texture.");
        return false;
    }
    PaintWhole(list, vp);
    if (m_probeStage == 2) {
        m_probeStage = kKept;
        // A texture may remain from an earlier output size whose back buffer was not kept; it is
        // no longer needed.
        if (m_frame) SDL_DestroyTexture(m_frame), m_frame = nullptr, m_frameWidth = m_frameHeight = 0;
        Log::Info("The back buffer is kept between frames; only what changed is painted.");
        return true;
    }
    // Takes the colour of the current stage, then moves on a stage. The point is drawn after the
    // frame so that the frame does not cover it.
    const SDL_Color& c = kProbe[m_probeStage++];
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderDrawPoint(m_renderer, 0, 0);
    return true;
}

void SdlRenderer::Draw(const RenderList& list, const Viewport& vp) {
    // Needed in every mode, even where its result goes unused, because Paint reads the bounds it
    // stores.
    PixelRect changed = Changes(list, vp);
    if (m_mode == Mode::Immediate) {
        PaintWhole(list, vp);
    } else if (!(m_keptBackBufferAllowed && DrawOnKeptBackBuffer(list, vp, changed))) {
        // A new texture holds no earlier frame, so the changed area alone would not be enough.
        if (EnsureFrameTexture(vp.width, vp.height)) changed = {0, 0, vp.width, vp.height};
        if (m_mode == Mode::Immediate) { // no frame texture could be made
            PaintWhole(list, vp);
        } else {
            if (!changed.Empty()) {
                // Only the repaint goes to the texture; the target must be switched back before
                // the output is cleared and the frame copied.
                SDL_SetRenderTarget(m_renderer, m_frame);
                Paint(list, vp, changed, 0, 0);
                SDL_SetRenderTarget(m_renderer, nullptr);
            }
            m_lastRepaint = changed;
            SDL_RenderSetClipRect(m_renderer, nullptr);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            // The back buffer's content is not relied on here, so it is cleared and the frame
            // copied in full even when nothing changed.
            SDL_RenderClear(m_renderer);
            SDL_Rect target{vp.x, vp.y, vp.width, vp.height};
            SDL_RenderCopy(m_renderer, m_frame, nullptr, &target);
        }
    }
    // Comes after painting, when Upload has already listed the owners of textures drawn for the
    // first time.
    DropUnused();
}

} // namespace engine::sdl
