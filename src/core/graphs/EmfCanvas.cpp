#include "graphs/EmfCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <uemf.h>

#include "graphs/FileCanvasMetrics.h"
#include "graphs/GraphFonts.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {

// The reference screen: 1920 x 1080 pixels at 96 dpi. The header holds its size in whole
// millimetres and, exactly, in micrometres.
constexpr int kDeviceWidth = 1920, kDeviceHeight = 1080;

// Pixels to hundredths of a millimetre at 96 dpi, rounded.
int Hundredths(int pixels) { return static_cast<int>((static_cast<long long>(pixels) * 635 * 2 + 24) / 48); }

U_COLORREF Ref(Color c) { return U_COLORREF{c.r, c.g, c.b, 0}; }

U_RECTL RectL(const Rect& r) { return U_RECTL{r.left, r.top, r.right, r.bottom}; }

// Appends the UTF-16 form of one code point.
void AppendUtf16(std::vector<std::uint16_t>& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<std::uint16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The code points of converted text; the converter writes well-formed UTF-8, but a short tail is
// still read safely.
void AppendUtf8AsUtf16(std::vector<std::uint16_t>& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > utf8.size()) break;
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        AppendUtf16(out, cp);
        i += length;
    }
}

}  // namespace

struct EmfCanvas::Recording {
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    ~Recording() {
        if (et) {
            if (et->fp) std::fclose(et->fp);
            emf_free(&et);
        }
        if (eht) emf_htable_free(&eht);
    }
};

EmfCanvas::EmfCanvas(int width, int height)
    : rec_(std::make_unique<Recording>()), width_(std::max(width, 0)), height_(std::max(height, 0)) {
    // The library builds the file in memory and writes it out only when it is finished; the bytes
    // are taken from memory, so what it writes goes nowhere.
    if (emf_start("/dev/null", 1 << 16, 1 << 16, &rec_->et) != 0)
        throw std::runtime_error("cannot start a metafile recording");
    if (emf_htable_create(128, 128, &rec_->eht) != 0) throw std::bad_alloc();

    const U_RECTL bounds{0, 0, width_, height_};
    const U_RECTL frame{0, 0, Hundredths(width_), Hundredths(height_)};
    char* header = U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, U_SIZEL{kDeviceWidth, kDeviceHeight},
                                   U_SIZEL{Hundredths(kDeviceWidth) / 100, (Hundredths(kDeviceHeight) + 50) / 100}, 0);
    if (header) {
        auto* h = reinterpret_cast<U_EMRHEADER*>(header);
        h->szlMicrometers = U_SIZEL{Hundredths(kDeviceWidth) * 10, Hundredths(kDeviceHeight) * 10};
    }
    Append(header);
    Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
}

EmfCanvas::~EmfCanvas() = default;

// A record is null only when memory ran out (or for an unknown handle, which this class never
// passes), and the library keeps nothing of it then.
void EmfCanvas::Append(char* record) {
    if (!record) throw std::bad_alloc();
    if (emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), rec_->et, 1) != 0) {
        std::free(record);
        throw std::bad_alloc();
    }
}

std::uint32_t& EmfCanvas::HandleOf(Selection& s, Slot slot) {
    return slot == kPenSlot ? s.penHandle : slot == kBrushSlot ? s.brushHandle : s.fontHandle;
}

// Selects a new object and deletes the one it replaces, unless the saved state of the clip still
// refers to it: that one comes back when the clip ends.
void EmfCanvas::Select(Slot slot, std::uint32_t handle) {
    Append(selectobject_set(handle, rec_->eht));
    std::uint32_t& current = HandleOf(selected_, slot);
    std::uint32_t old = current;
    current = (handle & U_STOCK_OBJECT) ? 0 : handle;
    if (old && !(clipped_ && old == HandleOf(saved_, slot))) Append(deleteobject_set(&old, rec_->eht));
}

void EmfCanvas::UsePen(const Pen& pen) {
    if (selected_.pen == pen) return;
    std::uint32_t handle = 0;
    Append(createpen_set(&handle, rec_->eht, U_LOGPEN{U_PS_SOLID, U_POINT{std::max(pen.width, 0), 0}, Ref(pen.color)}));
    Select(kPenSlot, handle);
    selected_.pen = pen;
}

void EmfCanvas::Use(const Pen& pen, std::optional<Color> brush) {
    UsePen(pen);
    if (!selected_.brushKnown || selected_.brush != brush) {
        if (brush) {
            std::uint32_t handle = 0;
            Append(createbrushindirect_set(&handle, rec_->eht, U_LOGBRUSH{U_BS_SOLID, Ref(*brush), 0}));
            Select(kBrushSlot, handle);
        } else {
            Select(kBrushSlot, U_NULL_BRUSH);
        }
        selected_.brushKnown = true;
        selected_.brush = brush;
    }
}

void EmfCanvas::UseFont() {
    if (selected_.font != font_) {
        U_LOGFONT lf{};
        lf.lfHeight = -FileFontPixels(font_.pointSize);
        lf.lfWeight = U_FW_NORMAL;
        lf.lfCharSet = U_SHIFTJIS_CHARSET;
        lf.lfOutPrecision = U_OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = U_CLIP_DEFAULT_PRECIS;
        lf.lfQuality = U_DEFAULT_QUALITY;
        lf.lfPitchAndFamily = U_DEFAULT_PITCH | U_FF_DONTCARE;
        std::vector<std::uint16_t> face;
        AppendUtf8AsUtf16(face, GraphFontFamily(font_.face));
        // The name field holds 31 characters and a terminating zero.
        std::copy_n(face.begin(), std::min<std::size_t>(face.size(), U_LF_FACESIZE - 1), lf.lfFaceName);
        std::uint32_t handle = 0;
        Append(extcreatefontindirectw_set(&handle, rec_->eht, reinterpret_cast<const char*>(&lf), nullptr));
        Select(kFontSlot, handle);
        selected_.font = font_;
    }
    if (selected_.textColor != textColor_) {
        Append(U_EMRSETTEXTCOLOR_set(Ref(textColor_)));
        selected_.textColor = textColor_;
    }
}

// Back to the state saved when the clip was set; what was selected inside the clip is deleted.
void EmfCanvas::Restore() {
    Append(U_EMRRESTOREDC_set(-1));
    for (const Slot slot : {kPenSlot, kBrushSlot, kFontSlot}) {
        std::uint32_t current = HandleOf(selected_, slot);
        if (current && current != HandleOf(saved_, slot)) Append(deleteobject_set(&current, rec_->eht));
    }
    selected_ = saved_;
    clipped_ = false;
}

std::string EmfCanvas::Bytes() {
    if (finished_) return bytes_;
    if (clipped_) Restore();
    // Leave no object of the file behind in the player's table.
    if (selected_.penHandle) Select(kPenSlot, U_BLACK_PEN);
    if (selected_.brushHandle) Select(kBrushSlot, U_WHITE_BRUSH);
    if (selected_.fontHandle) Select(kFontSlot, U_SYSTEM_FONT);
    Append(U_EMREOF_set(0, nullptr, rec_->et));
    // Finishing fills in the header's byte, record and handle counts.
    if (emf_finish(rec_->et, rec_->eht) != 0) throw std::runtime_error("cannot finish a metafile recording");
    bytes_.assign(rec_->et->buf, rec_->et->used);
    rec_.reset();
    finished_ = true;
    return bytes_;
}

void EmfCanvas::SetPen(Color color, int width) { pen_ = Pen{color, width}; }

void EmfCanvas::SetBrush(std::optional<Color> color) { brush_ = color; }

void EmfCanvas::Line(int x1, int y1, int x2, int y2) {
    if (finished_ || (x1 == x2 && y1 == y2)) return;
    UsePen(pen_);
    Append(U_EMRMOVETOEX_set(U_POINTL{x1, y1}));
    Append(U_EMRLINETO_set(U_POINTL{x2, y2}));
}

void EmfCanvas::Rectangle(const Rect& r) {
    const Rect n = Normalized(r);
    if (finished_ || n.Width() <= 0 || n.Height() <= 0) return;
    Use(pen_, std::nullopt);
    Append(U_EMRRECTANGLE_set(RectL(n)));
}

void EmfCanvas::Box(const Rect& r) {
    const Rect n = Normalized(r);
    if (finished_ || n.Width() <= 0 || n.Height() <= 0) return;
    Use(pen_, brush_);
    Append(U_EMRRECTANGLE_set(RectL(n)));
}

// A one-pixel outline in the fill colour makes the rectangle cover exactly its pixels, right and
// bottom excluded, as a fill does on the screen.
void EmfCanvas::FillRect(const Rect& r, Color color) {
    const Rect n = Normalized(r);
    if (finished_ || n.Width() <= 0 || n.Height() <= 0) return;
    Use(Pen{color, 1}, color);
    Append(U_EMRRECTANGLE_set(RectL(n)));
}

void EmfCanvas::Ellipse(const Rect& r) {
    const Rect n = Normalized(r);
    if (finished_ || n.Width() <= 0 || n.Height() <= 0) return;
    Use(pen_, brush_);
    Append(U_EMRELLIPSE_set(RectL(n)));
}

void EmfCanvas::Polyline(const std::vector<Point>& points) {
    if (finished_ || points.size() < 2) return;
    UsePen(pen_);
    std::vector<U_POINTL> pts;
    pts.reserve(points.size());
    U_RECTL bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        pts.push_back(U_POINTL{p.x, p.y});
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    Append(U_EMRPOLYLINE_set(bounds, static_cast<std::uint32_t>(pts.size()), pts.data()));
    // A played polyline stops short of its last point; a thin pen sets that pixel as well.
    if (pen_.width <= 1) Append(U_EMRSETPIXELV_set(pts.back(), Ref(pen_.color)));
}

void EmfCanvas::SetPixel(int x, int y, Color color) {
    if (finished_) return;
    Append(U_EMRSETPIXELV_set(U_POINTL{x, y}, Ref(color)));
}

void EmfCanvas::SetFont(int pointSize, const std::string& face) { font_ = Font{FilePointSize(pointSize), face}; }

void EmfCanvas::SetTextColor(Color color) { textColor_ = color; }

void EmfCanvas::Text(int x, int y, const std::string& text) {
    AlignedText(x, y, text, TextAlign::Left, TextVAlign::Top);
}

void EmfCanvas::AlignedText(int x, int y, const std::string& text, TextAlign h, TextVAlign v) {
    if (finished_ || text.empty()) return;
    UseFont();
    const std::uint32_t align = (h == TextAlign::Center  ? U_TA_CENTER
                                 : h == TextAlign::Right ? U_TA_RIGHT
                                                         : U_TA_LEFT) |
                                (v == TextVAlign::Bottom ? U_TA_BOTTOM : U_TA_TOP);
    if (selected_.textAlign != align) {
        Append(U_EMRSETTEXTALIGN_set(align));
        selected_.textAlign = align;
    }

    // Each character advances by its cells (one per CP932 byte), as the layout measured it.
    const int cell = FileCharWidth(font_.pointSize);
    std::vector<std::uint16_t> units;
    std::vector<std::uint32_t> dx;
    units.reserve(text.size());
    dx.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::size_t before = units.size();
        AppendUtf8AsUtf16(units, Cp932ToUtf8(std::string_view(text).substr(i, length)));
        for (std::size_t k = before; k < units.size(); ++k)
            dx.push_back(k == before ? static_cast<std::uint32_t>(cell * static_cast<int>(length)) : 0);
        i += length;
    }
    if (units.empty()) return;

    const TextSize size = FileTextExtent(font_.pointSize, text);
    const int left = h == TextAlign::Center ? x - size.cx / 2 : h == TextAlign::Right ? x - size.cx : x;
    const int top = v == TextVAlign::Bottom ? y - size.cy : y;
    const U_RECTL bounds{left, top, left + size.cx, top + size.cy};
    char* body = emrtext_set(U_POINTL{x, y}, static_cast<U_NUM_STR>(units.size()), 2, units.data(), U_ETO_NONE,
                             U_RECTL{0, 0, -1, -1}, dx.data());
    if (!body) throw std::bad_alloc();
    constexpr float kScale = 2540.0f / 96.0f;  // logical units to hundredths of a millimetre
    char* record = U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, kScale, kScale, reinterpret_cast<PU_EMRTEXT>(body));
    std::free(body);
    Append(record);
}

TextSize EmfCanvas::TextExtent(const std::string& text) { return FileTextExtent(font_.pointSize, text); }

int EmfCanvas::TextHeight() { return FileFontPixels(font_.pointSize); }

int EmfCanvas::AverageCharWidth() { return FileCharWidth(font_.pointSize); }

void EmfCanvas::SetClip(const Rect& r) {
    if (finished_) return;
    if (clipped_) Restore();
    saved_ = selected_;
    Append(U_EMRSAVEDC_set());
    Append(U_EMRINTERSECTCLIPRECT_set(RectL(Normalized(r))));
    clipped_ = true;
}

void EmfCanvas::ClearClip() {
    if (finished_ || !clipped_) return;
    Restore();
}

}  // namespace kaldo
