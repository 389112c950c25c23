#include <gmock/gmock.h>

#include <QApplication>
#include <cstdlib>

// Every test executable runs with a Qt application, offscreen unless told otherwise.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
