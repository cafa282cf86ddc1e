#include "app/LedgoraApplication.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return ledgora::app::runApplication();
}
