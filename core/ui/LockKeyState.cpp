// Reads the XKB indicators through libX11, loaded at run time so that the program and its
// tests run on platforms without X11.
#include "LockKeyState.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>

namespace orvane {

#if QT_CONFIG(xcb)
namespace {

// libX11's own declarations (X11/XKBlib.h), with Atom, Bool and Status spelled out.
using XInternAtomCall = unsigned long (*)(Display *, const char *, int);
using XkbGetIndicatorStateCall = int (*)(Display *, unsigned int, unsigned int *);
using XkbGetNamedIndicatorCall = int (*)(Display *, unsigned long, int *, int *, void *, int *);
constexpr unsigned int XkbUseCoreKbd = 0x0100;
constexpr int Success = 0;

struct X11Calls
{
    XInternAtomCall internAtom = nullptr;
    XkbGetIndicatorStateCall indicatorState = nullptr;
    XkbGetNamedIndicatorCall namedIndicator = nullptr;
    bool loaded() const { return internAtom && indicatorState && namedIndicator; }
};

const X11Calls &x11()
{
    static const X11Calls calls = [] {
        X11Calls c;
        void *library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!library)
            return c;
        c.internAtom = reinterpret_cast<XInternAtomCall>(dlsym(library, "XInternAtom"));
        c.indicatorState = reinterpret_cast<XkbGetIndicatorStateCall>(dlsym(library, "XkbGetIndicatorState"));
        c.namedIndicator = reinterpret_cast<XkbGetNamedIndicatorCall>(dlsym(library, "XkbGetNamedIndicator"));
        return c;
    }();
    return calls;
}

// Where a named indicator sits in the indicator mask; the usual place when the keymap does
// not name it.
int indicatorIndex(Display *display, const char *name, int usual)
{
    const unsigned long atom = x11().internAtom(display, name, 1);
    int index = -1;
    if (atom != 0 && x11().namedIndicator(display, atom, &index, nullptr, nullptr, nullptr) && index >= 0 &&
        index < 32)
        return index;
    return usual;
}

} // namespace
#endif

std::optional<LockKeyState> readLockKeyState()
{
#if QT_CONFIG(xcb)
    const auto *application =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = application ? application->display() : nullptr;
    if (!display || !x11().loaded())
        return std::nullopt;
    static const int capsIndex = indicatorIndex(display, "Caps Lock", 0);
    static const int numIndex = indicatorIndex(display, "Num Lock", 1);
    unsigned int lit = 0;
    if (x11().indicatorState(display, XkbUseCoreKbd, &lit) != Success)
        return std::nullopt;
    return LockKeyState{(lit & (1u << numIndex)) != 0, (lit & (1u << capsIndex)) != 0};
#else
    return std::nullopt;
#endif
}

} // namespace orvane
