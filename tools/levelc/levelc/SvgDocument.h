#pragma once
// An SVG file opened with librsvg, rendered whole or one top-level group at a time.
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"

typedef struct _RsvgHandle RsvgHandle;

namespace levelc {

class SvgDocument {
public:
    // Nothing on failure, with the reason in *error.
    static std::optional<SvgDocument> Open(const std::string& path, std::string* error);
    static std::optional<SvgDocument> FromData(const std::string& data, std::string* error);
    // The same, with a user stylesheet applied over the document's own presentation.
    static std::optional<SvgDocument> FromData(const std::string& data, const std::string& stylesheet,
                                               std::string* error);

    SvgDocument(SvgDocument&&) noexcept;
    SvgDocument& operator=(SvgDocument&&) noexcept;
    ~SvgDocument();

    bool HasLayer(const std::string& id) const;
    // The viewBox, or the width and height when there is none; false when neither is usable.
    bool CanvasSize(double* width, double* height, std::string* error) const;
    // Straight (not premultiplied) RGBA, rows bottom-up like every engine::Image. An empty id renders
    // the whole document. Empty image on failure, with the reason in *error.
    engine::Image Render(const std::string& id, int width, int height, std::string* error) const;

private:
    explicit SvgDocument(RsvgHandle* handle) : m_handle(handle) {}
    RsvgHandle* m_handle = nullptr;
};

} // namespace levelc
