/*
 * Builds the splash window and the About box in code with Qt layouts. The splash shows the window
 * icon beside the program name and build, fixed to its fitted size, and hides on a mouse press.
 * The About box shows the icon, name, build, notes and a web link. Clicks on its Licence button
 * and on its icon go to the on_licence and on_icon callbacks, which the caller sets and which may
 * stay empty.
 */
#include "gui/about_box.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/version.hpp"

namespace rw::gui {
namespace {

// The application's window icon is scaled to a square of the given size; the label's size is fixed
// to match, and the parent owns the label.
QLabel* icon_label(int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(QApplication::windowIcon().pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

}  // namespace

QString version_lines() {
    return QStringLiteral("Reelwrangler\nBuild ") + QString::fromStdString(version_text());
}

TStarter::TStarter(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Starter"));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground, so the
    // #Starter rule would have no effect without it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Starter { background: #1d2b36; border: 1px solid #0b1117; }"
                                 "QLabel { color: #e8eef2; }"));
    version_ = new QLabel(version_lines(), this);
    version_->setObjectName(QStringLiteral("VersionBuild1"));
    QFont f = version_->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    version_->setFont(f);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 32, 24);
    layout->setSpacing(20);
    layout->addWidget(icon_label(96, this));
    layout->addWidget(version_);
    // Fixed to the size hint only after both widgets are in the layout, so the frameless window
    // fits its contents exactly.
    setFixedSize(sizeHint());
}

// Any mouse button hides the splash; the base handler still gets the event.
void TStarter::mousePressEvent(QMouseEvent* event) {
    hide();
    QWidget::mousePressEvent(event);
}

TAbout_2::TAbout_2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About_2"));
    setWindowTitle(QStringLiteral("Info about..."));
    setModal(true);

    icon_ = icon_label(64, this);
    icon_->setObjectName(QStringLiteral("ProgramIcon"));
    icon_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so clicks on the icon are caught through eventFilter instead.
    icon_->installEventFilter(this);

    auto* product = new QLabel(QStringLiteral("Reelwrangler"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    product->setFont(big);
    // The build text ends with a trailing space.
    build_ = new QLabel(QStringLiteral("Build ") + QString::fromStdString(version_text()) + QLatin1Char(' '), this);
    build_->setObjectName(QStringLiteral("Version"));

    auto* purpose = new QLabel(
        QStringLiteral("Converts edit lists and sessions between digital audio workstations and conforms them "
                       "to other media."),
        this);
    purpose->setWordWrap(true);
    auto* trademarks = new QLabel(
        QStringLiteral("Samplitude, Sequoia, Nuendo, Pyramix, Pro Tools and the other product names mentioned "
                       "are trademarks or registered trademarks of their respective owners."),
        this);
    trademarks->setObjectName(QStringLiteral("Trademarks"));
    trademarks->setWordWrap(true);
    auto* disclaimer = new QLabel(
        QStringLiteral("This software is provided as is, without warranty of any kind. Check every converted "
                       "list in the target workstation before you rely on it, and keep your original files."),
        this);
    disclaimer->setObjectName(QStringLiteral("Disclaimer"));
    disclaimer->setWordWrap(true);
    const QString address = QString::fromLatin1(kWebAddress);
    auto* web = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address), this);
    web->setObjectName(QStringLiteral("WebAddress"));
    // The link opens in the system browser directly and does not go through either callback.
    web->setOpenExternalLinks(true);

    licence_ = new QPushButton(QStringLiteral("Licence Agreement"), this);
    licence_->setObjectName(QStringLiteral("LicenceAgreement"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // on_licence is checked at click time, so it can be set after construction; while it is empty
    // the button does nothing.
    connect(licence_, &QPushButton::clicked, this, [this] {
        if (on_licence) on_licence();
    });

    auto* head = new QVBoxLayout;
    head->addWidget(product);
    head->addWidget(build_);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(head, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(licence_);
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addWidget(purpose);
    layout->addWidget(trademarks);
    layout->addWidget(disclaimer);
    layout->addWidget(web);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Only the width is fixed; the height follows from the layout and the word-wrapped labels.
    setFixedWidth(440);
}

bool TAbout_2::eventFilter(QObject* watched, QEvent* event) {
    // Fires on button release over the icon, only while on_icon is set; the event is then passed
    // on to the base filter as usual.
    if (watched == icon_ && event->type() == QEvent::MouseButtonRelease && on_icon) on_icon();
    return QDialog::eventFilter(watched, event);
}

}  // namespace rw::gui
