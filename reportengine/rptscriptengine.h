#ifndef RPTSCRIPTENGINE_H
#define RPTSCRIPTENGINE_H

#include <QScriptEngine>

// The script engine of report expressions, conditions and the template's global script: its
// global object carries the report functions and the owning report engine.
class RptScriptEngine : public QScriptEngine
{
public:
    explicit RptScriptEngine(QObject *parent = nullptr);
    ~RptScriptEngine() override;

    void addObject(QObject *object);
    QScriptValue evaluate(const QString &formula);
    // How many times script code has run here or objects were added: what the script's global object
    // holds changes only then. A caller that runs a function of the script itself notes it.
    quint64 changes() const { return m_changes; }
    void noteChange() { ++m_changes; }

private:
    quint64 m_changes = 0;
};

#endif // RPTSCRIPTENGINE_H
