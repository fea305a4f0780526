// VexloSoft — a one-line label that shows as much of its text as its width allows, cut in the
// middle (a long archive path keeps its start and its file name), the whole text in its tip.
#pragma once

#include <QLabel>

class CElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* pParent = nullptr);

    void SetFullText(const QString& strText);
    // The widest it asks to be (0: as wide as its whole text).
    void SetMostWidth(int nWidth) {
        m_nMostWidth = nWidth;
        updateGeometry();
    }
    const QString& FullText() const { return m_strFull; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Elide();
    QString m_strFull;
    int m_nMostWidth = 0;
};
