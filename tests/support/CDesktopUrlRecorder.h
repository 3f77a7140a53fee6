#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's handlers of `schemes` while it lives: keeps the URLs the
// desktop's URL opener is handed for them and opens nothing.
class CDesktopUrlRecorder : public QObject {
    Q_OBJECT

  public:
    explicit CDesktopUrlRecorder(const QStringList& schemes);
    ~CDesktopUrlRecorder() override;

    QList<QUrl> m_opened;

  public slots:
    void open(const QUrl& url);

  private:
    QStringList m_schemes;
};
