#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace ledgora::ui {
class AnchoredPanel;
}

/// The main menu window: a login panel with the "Login" button, then, after a successful login,
/// a menu panel with the company database, the user and the button that opens the collections
/// window. One instance, `fMenuImportKasvira`; the application ends when it is closed.
class TfMenuImportKasvira : public QWidget {
    Q_OBJECT
public:
    explicit TfMenuImportKasvira(QWidget* parent = nullptr);
    ~TfMenuImportKasvira() override;

    ledgora::ui::AnchoredPanel* PanelLogin;
    ledgora::ui::AnchoredPanel* PanelMenu;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* ButtonLogin;
    QLabel* LabelDataBase;
    QLabel* LabelUser;
    QFrame* Shape1;
    QPushButton* Button1;  ///< "Import incasari Kasvira Comercial"

    /// The window that the menu button shows; set once by the start-up.
    void setCollectionsWindow(QWidget* window);

    /// Hides the menu panel.
    void FormCreate();
    /// Shows the login dialog modally; after a successful login shows the menu panel with the
    /// database and the user.
    void ButtonLoginClick();
    /// Shows the collections window without blocking and brings it to the front.
    void Button1Click();

signals:
    /// The window was closed: the application ends.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void alignPanels();

    QPointer<QWidget> m_collectionsWindow;
};

/// The one main menu window; nullptr before and after it lives.
extern TfMenuImportKasvira* fMenuImportKasvira;
