#pragma once

#include <QDir>
#include <QImage>
#include <QString>

// Where the generated files go; remembers whether every file could be written.
class SkinOutput {
public:
    explicit SkinOutput(const QString& folder) : folder_(folder) {}

    // Writes one PNG under its skin name (e.g. "main_close.png").
    void Save(const QString& name, const QImage& image);

    bool Failed() const { return failed_; }

private:
    QDir folder_;
    bool failed_ = false;
};
