// The stack-trace back end: Boost.Stacktrace walks the stack and libbacktrace
// reads each frame's file and line. A plug-in of its own, so that a start that
// reports no error maps neither.
#include "error_reporter/client/stack_trace_backend.h"

#include <QObject>

#include <boost/stacktrace.hpp>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// An address inside this plug-in.
void ownModule() {}

class BoostStackTraceBackend final
    : public QObject
    , public StackTraceBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.stacktrace/1")
    Q_INTERFACES(tavrin::StackTraceBackend)
public:
    [[gnu::noinline]] QString capture(int skip) const override
    {
        // How many frames this plug-in takes (Boost's own, this function, a
        // thunk for the interface's this-adjustment) depends on the compiler,
        // so the caller's frame is the first outside this plug-in, and skip
        // counts from there.
        const boost::stacktrace::stacktrace whole;
        Dl_info self{};
        const bool known = dladdr(reinterpret_cast<const void *>(&ownModule), &self) != 0;
        std::size_t first = std::size_t(skip + 1);
        for (std::size_t i = 0; known && i < whole.size(); ++i) {
            Dl_info info{};
            if (dladdr(whole[i].address(), &info) != 0 && info.dli_fbase != self.dli_fbase) {
                first = i + std::size_t(skip);
                break;
            }
        }
        QString out;
        int index = 0;
        for (std::size_t i = first; i < whole.size(); ++i) {
            const boost::stacktrace::frame &frame = whole[i];
            QString name = QString::fromStdString(frame.name());
            if (name.isEmpty())
                name = u"??"_s;
            QString line = u"#%1 %2"_s.arg(index++).arg(name);
            const std::string file = frame.source_file();
            if (!file.empty())
                line += u" at %1:%2"_s.arg(QString::fromStdString(file)).arg(frame.source_line());
            Dl_info info{};
            if (frame.address() && dladdr(frame.address(), &info) != 0 && info.dli_fname &&
                *info.dli_fname)
                line += u" in "_s + QString::fromLocal8Bit(info.dli_fname);
            out += line + u'\n';
        }
        return out;
    }
};

} // namespace

} // namespace tavrin

#include "stack_trace_backend_plugin.moc"
