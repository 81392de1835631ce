#pragma once
// Text at the edge between the core and Qt. Model text (labels, cells, messages) is UTF-8, as are
// host paths. Nothing else in the GUI converts text.

#include <QString>
#include <string>
#include <string_view>

#include "platform/model_text.hpp"

namespace rw::gui {

// Model text for a widget.
inline QString qt_text(std::string_view model) {
    const std::string utf8 = model_to_utf8(model);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Widget text back to model text; characters the model cannot hold become '?'.
inline std::string model_text(const QString& text) {
    if (auto m = utf8_to_model(text.toStdString())) return *m;
    std::string out;
    for (const QChar c : text) {
        const auto one = utf8_to_model(QString(c).toStdString());
        out += one ? *one : std::string("?");
    }
    return out;
}

// Message texts use CR LF and stray CRs; a label wants plain line feeds.
inline QString qt_message(std::string_view model) {
    QString t = qt_text(model);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.remove(QLatin1Char('\r'));
    return t;
}

inline QString qt_path(const std::string& host_path) { return QString::fromStdString(host_path); }
inline std::string host_path(const QString& path) { return path.toStdString(); }

}  // namespace rw::gui
