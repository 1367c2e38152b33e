#pragma once

#include <QDialog>

// The About box: the program's icon, name and copyright, and an OK button that closes it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* caption = "About Zel Editor";
    static constexpr const char* version_text = "Zel Editor pre alpha";
    static constexpr const char* copyright_text = "Copyright (C) Brannoc";

    explicit CAboutDlg(QWidget* parent = nullptr);
};
