/*
 * Builds the main menu window as two stacked panels over one client area: a login panel with the
 * version label and Login button, and a menu panel that starts hidden. A successful login hides
 * the login panel, fills the menu panel's labels from dmCon and lets that panel take the whole
 * window. alignPanels keeps both panel geometries in step on every resize. The menu button only
 * shows the window handed in by setCollectionsWindow, and an accepted close emits closed.
 */
#include "app/u_fMenuKasviraC.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "login/u_dmCon.h"
#include "login/u_frmLogin.h"
#include "platform/ui/AnchoredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/DesignFont.h"

// Set by the constructor; the destructor clears it only while it still points at the dying window.
TfMenuImportKasvira* fMenuImportKasvira = nullptr;

namespace {

using ledgora::ui::AnchoredPanel;
using ledgora::ui::AnchorLeft;
using ledgora::ui::AnchorRight;
using ledgora::ui::AnchorTop;
using ledgora::ui::AutoSize;

// The design client area: with the login panel 49 tall, the menu panel starts at 310 - 49 = 261.
constexpr QSize kClientSize(373, 310);
constexpr int kLoginPanelHeight = 49;
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const char* const kVersionText = "Ledgora v. 2026.01.14";

QFont segoeUi(bool bold) { return ledgora::ui::designFont(QStringLiteral("Segoe UI"), 12, bold); }

QLabel* navyLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setFont(segoeUi(true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    return label;
}

}  // namespace

TfMenuImportKasvira::TfMenuImportKasvira(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("fMenuImportKasvira"));
    setFont(segoeUi(false));
    resize(kClientSize);

    PanelLogin = new AnchoredPanel(QSize(kClientSize.width(), kLoginPanelHeight), this);
    PanelMenu = new AnchoredPanel(
        QSize(kClientSize.width(), kClientSize.height() - kLoginPanelHeight), this);

    Label1 = navyLabel(QString::fromLatin1(kVersionText));
    // Right-anchored, so the version text keeps its distance from the window's right edge.
    PanelLogin->place(Label1, {218, 0, 138, 15}, AnchorTop | AnchorRight, AutoSize::Width);
    ButtonLogin = new QPushButton(QStringLiteral("Login"));
    PanelLogin->place(ButtonLogin, {16, 9, 81, 30});

    Label2 = navyLabel(QString::fromLatin1(kVersionText));
    PanelMenu->place(Label2, {218, 0, 138, 15}, AnchorTop | AnchorRight, AutoSize::Width);
    LabelDataBase = navyLabel(QStringLiteral("LabelDataBase"));
    LabelDataBase->setWordWrap(true);
    PanelMenu->place(LabelDataBase, {6, 5, 81, 15}, AnchorLeft | AnchorTop, AutoSize::Height);
    LabelUser = navyLabel(QStringLiteral("LabelUser"));
    PanelMenu->place(LabelUser, {6, 25, 55, 15}, AnchorLeft | AnchorTop, AutoSize::Width);
    // The separator: a one-pixel silver line across the panel.
    Shape1 = new QFrame;
    Shape1->setAutoFillBackground(true);
    QPalette linePalette = Shape1->palette();
    linePalette.setColor(QPalette::Window, kSilver);
    Shape1->setPalette(linePalette);
    // Starts 56 pixels left of the panel and ends at -56 + 428 = 372, just inside the 373-pixel
    // width, so the line runs across the whole visible panel.
    PanelMenu->place(Shape1, {-56, 44, 428, 1}, AnchorLeft | AnchorTop | AnchorRight);
    Button1 = new QPushButton(QStringLiteral("Import incasari Kasvira Comercial"));
    PanelMenu->place(Button1, {16, 59, 201, 25});

    setTabOrder(PanelLogin, PanelMenu);

    connect(ButtonLogin, &QPushButton::clicked, this,
            [this] { ledgora::ui::runGuarded([this] { ButtonLoginClick(); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { ledgora::ui::runGuarded([this] { Button1Click(); }); });

    // The global is set before FormCreate and alignPanels, which run last so the first layout
    // already sees the menu panel hidden.
    fMenuImportKasvira = this;
    FormCreate();
    alignPanels();
}

TfMenuImportKasvira::~TfMenuImportKasvira() {
    if (fMenuImportKasvira == this) fMenuImportKasvira = nullptr;
}

void TfMenuImportKasvira::setCollectionsWindow(QWidget* window) { m_collectionsWindow = window; }

void TfMenuImportKasvira::FormCreate() { PanelMenu->hide(); }

void TfMenuImportKasvira::ButtonLoginClick() {
    // A cancelled or failed login changes nothing; the login panel stays.
    if (frmLogin->exec() != QDialog::Accepted) return;
    PanelLogin->hide();
    PanelMenu->show();
    LabelDataBase->setText(dmCon->glDataBase);
    LabelUser->setText(QStringLiteral("User ") + dmCon->glUser);
    // The login panel is now hidden, so alignPanels gives the menu panel the full height, 310
    // instead of 261, before the panel realigns its contents.
    alignPanels();
    PanelMenu->realign();
}

void TfMenuImportKasvira::Button1Click() {
    // The QPointer is null when no window was set or the window has been destroyed; the click then
    // does nothing.
    if (!m_collectionsWindow) return;
    m_collectionsWindow->show();
    m_collectionsWindow->raise();
    m_collectionsWindow->activateWindow();
}

void TfMenuImportKasvira::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so width() and height() already hold the new size.
    QWidget::resizeEvent(event);
    alignPanels();
}

void TfMenuImportKasvira::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Only an accepted close emits closed, which start-up turns into the end of the application.
    if (event->isAccepted()) emit closed();
}

// The login panel sits at the top; the menu panel takes the rest, or everything once the login
// panel is hidden.
void TfMenuImportKasvira::alignPanels() {
    // Before login at 373x310 the menu panel is placed at y 49 with height 261; after login at y 0
    // with height 310. The hidden login panel still gets its geometry.
    const int top = PanelLogin->isHidden() ? 0 : kLoginPanelHeight;
    PanelLogin->setGeometry(0, 0, width(), kLoginPanelHeight);
    PanelMenu->setGeometry(0, top, width(), height() - top);
}
