// The message box, the input box and the number box, on a built-in template.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/platform.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

namespace {

constexpr int kLineHeight = 11;
constexpr int kButtonHeight = 11;
constexpr int kMargin = 10;
constexpr int kFieldCharWidth = 7;
constexpr int16_t kLeftId = 0, kRightId = 1, kFieldId = 2;

uint16_t messageBoxFlags = wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose;
WizBoxDrawHook messageBoxDrawHook = nullptr;

WizShape frameShape(const WizPoint (&points)[5], WizShape* next) {
    return WizShape{.x = 0,
                    .y = 0,
                    .colour = kWizNormalColour,
                    .spare = 0,
                    .mode = kTkCopy,
                    .count = 5,
                    .points = points,
                    .next = next,
                    .penWidth = 1,
                    .penHeight = 1};
}

// A button: a frame, inverted while pressed, a second frame around it while focused.
struct Button {
    WizFrame frame;
    WizFrame focusFrame;
    WizLabel label;
    WizKeys keys;
    WizControl control;

    void build(int x, int y, int width, const char* text, uint16_t extraKeys, WizControl* next) {
        label = WizLabel{0, wizColours.messageText, kTkCopy, 0, 0, text, nullptr};
        keys =
            WizKeys{.mask = static_cast<uint16_t>(wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight |
                                                  wiz_key::kEnter | wiz_key::kSpace | extraKeys),
                    .hotKey1 = ascii::kEsc,
                    .hotKey1Extended = 0,
                    .hotKey2 = 0,
                    .hotKey2Extended = 0,
                    .onActivate = nullptr,
                    .onDoubleClick = nullptr};
        control = WizControl{};
        control.next = next;
        control.x = i16(x);
        control.y = i16(y);
        control.width = i16(width);
        control.height = kButtonHeight;
        control.look = wiz_look::kPressedInvert | wiz_look::kFocusShapes | wiz_look::kAlignCentre;
        control.behaviour = wiz_behaviour::kEndsDialog;
        control.kind = wiz_kind::kPlain;
        control.normalLook.shapes = frame.set(0, 0, width, kButtonHeight - 1);
        control.focusLook.shapes = focusFrame.set(-1, -1, width + 1, kButtonHeight);
        control.label = &label;
        control.keys = &keys;
    }
};

// One box: the dialog with its double frame, the (possibly hidden) field and two buttons.
struct Box {
    WizFrame outerFrame;
    WizFrame innerFrame;
    WizPoint fieldFrame[5];
    WizShape fieldShape;
    WizTextField field;
    WizKeys fieldKeys;
    WizControl fieldControl;
    Button left;
    Button right;
    WizDialog dialog;
};

// A box that opens a box (a callback, the critical-error handler) gets a template of its own.
Box boxes[kWizStackDepth];
int boxDepth = 0;

struct BoxRequest {
    int x, y;
    const char* const* lines;
    const uint16_t* aligns;
    int count;
    const char* leftLabel;
    const char* rightLabel;
    int leftIsDefault;
    WizPicture* pictures;
    char* buffer;  // null: a message box
    int maxChars;
    bool numeric;
    int32_t value;
};

const char* lineAt(const BoxRequest& r, int i) {
    return r.lines[i] ? r.lines[i] : "";
}

int contentWidth(const BoxRequest& r, int leftWidth, int rightWidth) {
    int width = r.leftLabel ? rightWidth + leftWidth + kMargin : rightWidth;
    for (int i = 0; i < r.count; ++i) width = std::max<int>(width, tkTextWidth(lineAt(r, i)));
    if (r.buffer) width = std::max(width, kFieldCharWidth * r.maxChars);
    return width;
}

// The field's look is a tray (an underline with short ends): its top rows are shared with the
// descenders of the last message line.
void setTray(WizPoint (&p)[5], int width) {
    const int16_t bottom = kButtonHeight - 1;
    p[0] = {0, i16(bottom - 4)};
    p[1] = {0, bottom};
    p[2] = {i16(width), bottom};
    p[3] = {i16(width), i16(bottom - 4)};
    p[4] = p[3];
}

void buildField(Box& b, const BoxRequest& r, WizControl* next) {
    const int width = kFieldCharWidth * r.maxChars;
    setTray(b.fieldFrame, width);
    b.fieldShape = frameShape(b.fieldFrame, nullptr);
    b.field = WizTextField{};
    b.field.flags = wiz_field::kFitWidth | wiz_field::kCaretToEnd | wiz_field::kEnterEnds;
    if (r.numeric) b.field.flags |= wiz_field::kNumeric;
    b.field.text = r.buffer;
    // Black ink that leaves the paper alone, so that neither the field nor the line above it
    // wipes out the other where they meet.
    b.field.colour = wizColours.messageText;
    b.field.mode = kTkAnd;
    b.field.maxChars = i16(r.maxChars);
    b.field.value = r.value;
    b.fieldKeys = WizKeys{wiz_key::kTab, 0, 0, 0, 0, nullptr, nullptr};
    WizControl& c = b.fieldControl;
    c = WizControl{};
    c.next = next;
    c.x = kMargin;
    c.y = i16(kLineHeight * r.count + 10);
    c.width = i16(width);
    c.height = kButtonHeight;
    c.look = wiz_look::kPressedNone;
    c.behaviour = wiz_behaviour::kTakesFocus;
    c.kind = wiz_kind::kTextField;
    c.normalLook.shapes = &b.fieldShape;
    c.kindData.textField = &b.field;
    c.id = kFieldId;
    c.keys = &b.fieldKeys;
    if (!r.buffer) c.look |= wiz_look::kDisabled;
}

void buildBox(Box& b, const BoxRequest& r) {
    const int rightWidth = tkTextWidth(r.rightLabel) + 10;
    const int leftWidth = r.leftLabel ? tkTextWidth(r.leftLabel) + 10 : 0;
    const int width = contentWidth(r, leftWidth, rightWidth) + 20;
    const int below = r.buffer ? 30 : 20;
    const int height = kLineHeight * r.count + below + 20;
    const int buttonY = kLineHeight * r.count + below;

    b.right.build(width - rightWidth - kMargin, buttonY, rightWidth, r.rightLabel, 0, nullptr);
    b.right.control.id = kRightId;
    b.left.build(kMargin, buttonY, leftWidth, r.leftLabel, wiz_key::kHotKeys, &b.right.control);
    b.left.control.id = kLeftId;
    if (!r.leftLabel) b.left.control.look |= wiz_look::kDisabled;
    buildField(b, r, &b.left.control);

    WizControl* focus = &b.right.control;
    if (r.buffer) {
        focus = &b.fieldControl;
    } else if (r.leftIsDefault && r.leftLabel) {
        focus = &b.left.control;
    }
    focus->look |= wiz_look::kFocused;

    b.dialog = WizDialog{};
    b.dialog.flags = messageBoxFlags;
    b.dialog.width = i16(width);
    b.dialog.height = i16(height);
    b.dialog.colour = kWizHighlightColour;
    b.dialog.pictures = r.pictures;
    b.dialog.controls = &b.fieldControl;
    b.dialog.shapes = setWizDoubleFrame(b.outerFrame, b.innerFrame, width, height);
    b.dialog.id = 1;
    b.dialog.zoomX = 160;
    b.dialog.zoomY = 100;
}

void drawLines(const WizDialog& d, const BoxRequest& r) {
    PortKeeper port;
    tkTextColor(wizColours.messageText);
    tkPenMode(kTkAnd);
    for (int i = 0; i < r.count; ++i) {
        const char* text = lineAt(r, i);
        const int width = tkTextWidth(text);
        const uint16_t align = r.aligns ? r.aligns[i] : wiz_align::kLeft;
        int x = 0;
        if (align == wiz_align::kLeft || align == wiz_align::kLeft2) {
            x = kMargin;
        } else if (align == wiz_align::kRight || align == wiz_align::kRight2) {
            x = d.width - kMargin - width;
        } else if (align == wiz_align::kCentre) {
            x = (d.width - width) / 2;
        } else {
            continue;
        }
        tkMoveTo(i16(d.x + x), i16(d.y + 15 + kLineHeight * i + 8));
        tkDrawText(text);
    }
}

int runBox(Box& b, const BoxRequest& r) {
    buildBox(b, r);
    if (openWizDialog(&b.dialog, r.x, r.y) != 0) return -1;
    drawLines(b.dialog, r);
    if (messageBoxDrawHook && !r.buffer) {
        const WizDialog& d = b.dialog;
        messageBoxDrawHook(TkRect{d.x, d.y, i16(d.x + d.width), i16(d.y + d.height)});
    }
    WizControl* ending = DoDialog();
    // DoDialog's own failure is what the caller hears about.
    const int16_t error = wizError;
    const int closed = closeWizDialog();
    if (ending == kWizFailed) {
        wizError = error;
        return -1;
    }
    if (closed != 0) return -1;
    return ending == &b.left.control ? 0 : 1;
}

int showBox(const BoxRequest& r) {
    if (boxDepth >= kWizStackDepth) {
        wizError = 1;
        return -1;
    }
    Box& box = boxes[boxDepth++];
    const int result = runBox(box, r);
    --boxDepth;
    return result;
}

bool validRequest(const BoxRequest& r) {
    return r.count > 0 && r.lines && r.rightLabel;
}

std::vector<std::string> lineTexts(const BoxRequest& r) {
    std::vector<std::string> texts;
    for (int i = 0; i < r.count; ++i) texts.emplace_back(lineAt(r, i));
    return texts;
}

void traceRequest(const char* ev, const BoxRequest& r) {
    plat::TraceEvent line(ev);
    line.num("x", r.x).num("y", r.y).strings("lines", lineTexts(r));
    if (r.leftLabel) {
        line.str("left", r.leftLabel);
    } else {
        line.null("left");
    }
    line.str("right", r.rightLabel).emit();
}

int showEntryBox(BoxRequest& r) {
    if (!validRequest(r) || !r.buffer || r.maxChars < 0) return -1;
    traceRequest("inputbox", r);
    const int result = showBox(r);
    plat::TraceEvent("inputbox-result").num("result", result).str("text", r.buffer).emit();
    return result;
}

}  // namespace

int showMessageBox(int x, int y, const char* const* lines, const uint16_t* aligns, int count,
                   const char* leftLabel, const char* rightLabel, int leftIsDefault,
                   WizPicture* pictures) {
    const BoxRequest r{
        x,        y,       lines, aligns, count, leftLabel, rightLabel, leftIsDefault,
        pictures, nullptr, 0,     false,  0};
    if (!validRequest(r)) return -1;
    traceRequest("msgbox", r);
    const int result = showBox(r);
    plat::TraceEvent("msgbox-result").num("result", result).emit();
    return result;
}

int showInputBox(int x, int y, const char* const* lines, const uint16_t* aligns, int count,
                 char* buffer, int maxChars, const char* leftLabel, const char* rightLabel,
                 WizPicture* pictures) {
    BoxRequest r{x, y,        lines,  aligns,   count, leftLabel, rightLabel,
                 0, pictures, buffer, maxChars, false, 0};
    return showEntryBox(r);
}

int showNumberBox(int x, int y, const char* const* lines, const uint16_t* aligns, int count,
                  int32_t* out, int maxChars, const char* leftLabel, const char* rightLabel,
                  WizPicture* pictures) {
    if (!out) return -1;
    // Room for any 32-bit number, though at most 10 characters are typed.
    char text[16] = {};
    const int chars = std::clamp(maxChars, 0, wiz_field::kNumericMaxChars);
    BoxRequest r{x, y,        lines, aligns, count, leftLabel, rightLabel,
                 0, pictures, text,  chars,  true,  *out};
    const int result = showEntryBox(r);
    if (result >= 0) *out = wizFieldNumber(text);
    return result;
}

void setMessageBoxDrawHook(WizBoxDrawHook hook) {
    messageBoxDrawHook = hook;
}

void setMessageBoxFlags(uint16_t flags) {
    messageBoxFlags = flags;
}

uint16_t getMessageBoxFlags() {
    return messageBoxFlags;
}
