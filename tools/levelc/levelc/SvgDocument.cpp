/*
 * Wraps a librsvg handle and rasterises it through cairo into an engine::Image. Open and the
 * FromData overloads are the ways in: each ends in the private constructor, which takes over one
 * reference to the handle. Moves pass that reference on and the destructor drops it, so exactly
 * one object owns it at a time. The size and layer queries and Render work on the same handle
 * without reloading the document. Failures come back as an empty result or false, with the reason
 * in *error when the caller gave one.
 */
#include "levelc/SvgDocument.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace levelc {

namespace {

// Consumes err: the text is copied out before the free, and the caller must not touch err
// afterwards. The fallback covers a failure that came without an error object or message.
std::string TakeError(GError* err, const char* fallback) {
    std::string message = err && err->message ? err->message : fallback;
    if (err) g_error_free(err);
    return message;
}

} // namespace

std::optional<SvgDocument> SvgDocument::Open(const std::string& path, std::string* error) {
    GFile* file = g_file_new_for_path(path.c_str());
    GError* err = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_gfile_sync(file, RSVG_HANDLE_FLAGS_NONE, nullptr, &err);
    // Dropped before the result is checked, so that neither outcome leaks the file object.
    g_object_unref(file);
    if (!handle) {
        if (error) *error = TakeError(err, "cannot read the SVG");
        return std::nullopt;
    }
    return SvgDocument(handle);
}

std::optional<SvgDocument> SvgDocument::FromData(const std::string& data, std::string* error) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()), data.size(), &err);
    if (!handle) {
        if (error) *error = TakeError(err, "cannot parse the SVG");
        return std::nullopt;
    }
    return SvgDocument(handle);
}

std::optional<SvgDocument> SvgDocument::FromData(const std::string& data, const std::string& stylesheet,
                                                 std::string* error) {
    auto doc = FromData(data, error);
    if (!doc) return doc;
    GError* err = nullptr;
    // doc already owns the handle here, so the early return below releases it through the
    // destructor.
    if (!rsvg_handle_set_stylesheet(doc->m_handle, reinterpret_cast<const guint8*>(stylesheet.data()),
                                    stylesheet.size(), &err)) {
        if (error) *error = TakeError(err, "cannot apply the stylesheet");
        return std::nullopt;
    }
    return doc;
}

SvgDocument::SvgDocument(SvgDocument&& other) noexcept : m_handle(other.m_handle) {
    // Without this both objects would drop the same reference. A moved-from object may only be
    // destroyed or assigned to, since the other methods use the handle unchecked.
    other.m_handle = nullptr;
}

SvgDocument& SvgDocument::operator=(SvgDocument&& other) noexcept {
    // On self-assignment the handle would be released and then set to null.
    if (this != &other) {
        if (m_handle) g_object_unref(m_handle);
        m_handle = other.m_handle;
        other.m_handle = nullptr;
    }
    return *this;
}

SvgDocument::~SvgDocument() {
    if (m_handle) g_object_unref(m_handle);
}

bool SvgDocument::HasLayer(const std::string& id) const {
    return rsvg_handle_has_sub(m_handle, ("#" + id).c_str()) != FALSE;
}

bool SvgDocument::CanvasSize(double* width, double* height, std::string* error) const {
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(m_handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
    if (hasViewBox) {
        // A shifted origin is refused rather than corrected for. The outputs stay untouched on
        // failure.
        if (box.x != 0 || box.y != 0) {
            if (error) *error = "the viewBox must start at 0 0";
            return false;
        }
        *width = box.width;
        *height = box.height;
        return true;
    }
    // Reached only without a viewBox. Any other unit, such as a percentage, falls through to the
    // error.
    if (hasWidth && hasHeight && w.unit == RSVG_UNIT_PX && h.unit == RSVG_UNIT_PX) {
        *width = w.length;
        *height = h.length;
        return true;
    }
    if (error) *error = "the root <svg> has neither a viewBox nor a width and height in pixels";
    return false;
}

engine::Image SvgDocument::Render(const std::string& id, int width, int height, std::string* error) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports a failed creation through an error surface, not a null pointer, and that
    // surface is destroyed like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return {};
    }
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* err = nullptr;
    // librsvg wants the id as a fragment, "#name". A layer is drawn at its place in the whole
    // document, so layers rendered at one size line up.
    gboolean ok = id.empty() ? rsvg_handle_render_document(m_handle, cr, &viewport, &err)
                             : rsvg_handle_render_layer(m_handle, cr, ("#" + id).c_str(), &viewport, &err);
    cairo_destroy(cr);
    engine::Image image;
    if (!ok) {
        if (error) *error = TakeError(err, "rendering failed");
    } else {
        // Finishes any pending drawing before the pixel memory is read directly.
        cairo_surface_flush(surface);
        image = engine::Image(width, height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // The stride is in bytes and may exceed width * 4, so rows are stepped by it and not by
        // the width.
        int stride = cairo_image_surface_get_stride(surface);
        for (int row = 0; row < height; ++row) {
            // Cairo's ARGB32 is one native-endian word per pixel, colour premultiplied by alpha.
            auto* words = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(row) * stride);
            for (int x = 0; x < width; ++x) {
                uint32_t p = words[x];
                uint32_t a = p >> 24;
                auto straight = [a](uint32_t c) {
                    // Undoes the premultiplication, with a / 2 added to round to nearest: c = 64
                    // at a = 128 gives (16320 + 64) / 128 = 128. Clear pixels become 0 and avoid a
                    // division by zero.
                    return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
                };
                // Cairo's row 0 is the top one; with height 512 it lands at y = 511.
                image.SetPixel(x, height - 1 - row,
                               {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff),
                                static_cast<uint8_t>(a)});
            }
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

} // namespace levelc
