// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "wiz/wiz_parts.h"

using namespace wiz_detail;

namespace {

constexpr int kLineHeight = 11;
constexpr int kMargin = 10;
constexpr int kFieldCharWidth = 7;
constexpr int16_t kLeftId = 0, kRightId = 1, kFieldId = 2;

// Copied into the dialog by buildBox, so a change affects boxes built afterwards, not one already
// open.
uint16_t messageBoxFlags = wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose;
WizBoxDrawHook messageBoxDrawHook = nullptr;

// A button of the box: Tab and the side arrows move the focus, Enter and Space press it.
void buildButton(WizButton& b, int16_t id, int x, int y, int width, const char* text) {
    b.build(id, x, y, width, kWizButtonHeight, text,
            wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight | wiz_key::kEnter | wiz_key::kSpace,
            wiz_behaviour::kEndsDialog);
}

// One box: the dialog with its double frame, the (possibly hidden) field and two buttons.
struct Box {
    WizDoubleFrame frame;
    WizPoint trayPoints[5];
    WizShape tray;
    WizField field;
    WizButton left;
    WizButton right;
    WizDialog dialog;
};

// A box that opens a box (a callback, the critical-error handler) gets a template of its own.
Box boxes[kWizStackDepth];
// Number of boxes in use, and so the index of the next free template.
int boxDepth = 0;

// Holds the caller's pointers, which must stay valid until the box closes. A null leftLabel means
// no left button, null aligns puts every line at the left, and value matters only when numeric is
// set.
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

// A null line counts as empty text and still keeps its row.
const char* lineAt(const BoxRequest& r, int i) {
    return r.lines[i] ? r.lines[i] : "";
}

// The widest of the button row, the message lines and the field wins. Buttons of 40 and 50 need
// 100 with the gap, but a field of 20 characters raises that to 140.
int contentWidth(const BoxRequest& r, int leftWidth, int rightWidth) {
    int width = r.leftLabel ? rightWidth + leftWidth + kMargin : rightWidth;
    for (int i = 0; i < r.count; ++i) width = std::max<int>(width, tkTextWidth(lineAt(r, i)));
    if (r.buffer) width = std::max(width, kFieldCharWidth * r.maxChars);
    return width;
}

// The field's look is a tray (an underline with short ends): its top rows are shared with the
// descenders of the last message line.
WizShape* setTray(Box& b, int width) {
    const int16_t bottom = kWizButtonHeight - 1;
    WizPoint(&p)[5] = b.trayPoints;
    p[0] = {0, i16(bottom - 4)};
    p[1] = {0, bottom};
    p[2] = {i16(width), bottom};
    p[3] = {i16(width), i16(bottom - 4)};
    p[4] = p[3];
    b.tray = WizShape{0, 0, kWizNormalColour, 0, kTkCopy, 5, p, nullptr, 1, 1};
    return &b.tray;
}

void buildField(Box& b, const BoxRequest& r) {
    const int width = kFieldCharWidth * r.maxChars;
    uint8_t flags = wiz_field::kFitWidth | wiz_field::kCaretToEnd | wiz_field::kEnterEnds;
    if (r.numeric) flags |= wiz_field::kNumeric;
    b.field.build(kFieldId, kMargin, kLineHeight * r.count + 10, width, kWizButtonHeight, r.buffer,
                  r.maxChars, flags);
    // Black ink that leaves the paper alone, so that neither the field nor the line above it
    // wipes out the other where they meet.
    b.field.field.mode = kTkAnd;
    b.field.field.value = r.value;
    b.field.control.normalLook.shapes = setTray(b, width);
    if (!r.buffer) b.field.control.look |= wiz_look::kDisabled;
}

void buildBox(Box& b, const BoxRequest& r) {
    const int rightWidth = tkTextWidth(r.rightLabel) + 10;
    const int leftWidth = r.leftLabel ? tkTextWidth(r.leftLabel) + 10 : 0;
    const int width = contentWidth(r, leftWidth, rightWidth) + 20;
    const int below = r.buffer ? 30 : 20;
    const int height = kLineHeight * r.count + below + 20;
    const int buttonY = kLineHeight * r.count + below;

    buildButton(b.right, kRightId, width - rightWidth - kMargin, buttonY, rightWidth, r.rightLabel);
    buildButton(b.left, kLeftId, kMargin, buttonY, leftWidth, r.leftLabel);
    b.left.setHotKey(ascii::kEsc);
    if (!r.leftLabel) b.left.control.look |= wiz_look::kDisabled;
    buildField(b, r);
    linkWizControls({&b.field.control, &b.left.control, &b.right.control});

    WizControl* focus = &b.right.control;
    if (r.buffer) {
        focus = &b.field.control;
    } else if (r.leftIsDefault && r.leftLabel) {
        focus = &b.left.control;
    }
    focus->look |= wiz_look::kFocused;

    b.dialog = makeWizDialog(1, width, height, messageBoxFlags);
    b.dialog.pictures = r.pictures;
    b.dialog.controls = &b.field.control;
    b.dialog.shapes = b.frame.build(width, height);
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
        if (width > d.width - 2 * kMargin)
            tkReportOverflow("box", text, width, d.width - 2 * kMargin);
        tkMoveTo(i16(d.x + x), i16(d.y + 15 + kLineHeight * i + 8));
        tkDrawText(text);
    }
}

// Where a box opens: where the caller asked, moved left or up only as far as a box grown with a
// long text needs to stay on the screen (a translation may be wider than the English).
int onScreen(int asked, int size, int screenSize) {
    return std::max(0, std::min(asked, screenSize - size));
}

int runBox(Box& b, const BoxRequest& r) {
    buildBox(b, r);
    const int x = onScreen(r.x, b.dialog.width, plat::kPlaneWidth);
    const int y = onScreen(r.y, b.dialog.height, plat::kPlaneHeight);
    if (openWizDialog(&b.dialog, x, y) != 0) return -1;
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
    // The depth goes up before the box runs, so a box opened from a hook inside runBox takes the
    // next slot instead of overwriting this one.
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
        // Keeps a missing left button distinct from one with an empty label.
        line.null("left");
    }
    line.str("right", r.rightLabel).emit();
}

// A rejected request gives -1 without a trace and without setting wizError. After that check the
// result is traced with the buffer's text, even when it is -1.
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
    // The null buffer is what marks this as a message box throughout the build.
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
    // The field works on the caller's own buffer, unlike the number box, which edits a local one.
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
    // Out-of-range limits are pulled in rather than refused: -3 becomes 0, so showEntryBox's test
    // for a negative maxChars does not reject a number box.
    const int chars = std::clamp(maxChars, 0, wiz_field::kNumericMaxChars);
    BoxRequest r{x, y,        lines, aligns, count, leftLabel, rightLabel,
                 0, pictures, text,  chars,  true,  *out};
    const int result = showEntryBox(r);
    // Either button updates *out, including the left one with result 0; only a failure leaves it
    // unchanged.
    if (result >= 0) *out = wizFieldNumber(text);
    return result;
}

// Stays in force for later message boxes until replaced; null turns it off.
void setMessageBoxDrawHook(WizBoxDrawHook hook) {
    messageBoxDrawHook = hook;
}

// Replaces the whole set instead of adding to it. To change flags for one box, save the value of
// getMessageBoxFlags first and put it back afterwards.
void setMessageBoxFlags(uint16_t flags) {
    messageBoxFlags = flags;
}

uint16_t getMessageBoxFlags() {
    return messageBoxFlags;
}
