// The smallest Qt dialog program, built like grimlore: the yardstick for its start-up time.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Minimal Dialog");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("A minimal dialog.", &dialog));
    auto* close = new QPushButton("Close", &dialog);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog.exec();
    return 0;
}
