/*
 * Creates the QApplication that runApplication needs, then runs the program.
 */
#include <QApplication>

#include "app/LedgoraApplication.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return ledgora::app::runApplication();
}
