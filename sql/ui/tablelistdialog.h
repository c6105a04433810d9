#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TzoDBContext;

// "表の選択": picks tables, views and aliases of one schema for the query
// designer. Names come back as "SCHEMA.NAME" (just the name when no schema
// is chosen).
class TfrmTableList : public QDialog
{
    Q_OBJECT
public:
    TfrmTableList(TzoDBContext &db, QWidget *parent = nullptr);
    ~TfrmTableList() override;

    // Reads the list for the chosen schema, kinds and search text.
    void Fill();
    // The chosen names ("選択(&O)" or a double click).
    QStringList SelectedNames() const { return m_selected; }
    void Choose();

    // The statement of the list for the kinds ("'T', 'V'").
    static QString ListSql(const QString &typeCodes);

    QComboBox *cmbSchema = nullptr;
    QLineEdit *txtSearch = nullptr;
    QToolButton *btnTable = nullptr, *btnView = nullptr, *btnAlias = nullptr;
    QListWidget *lstTable = nullptr;
    QPushButton *btnSelect = nullptr;

private:
    void KindToggled(QToolButton *button, bool on);
    TzoDBContext &m_db;
    QStringList m_selected;
};
