#include "screens/Form3.h"

#include "screens/Program.h"

void Form3::Load()
{
    const quiz::ResultRecord& record = program_.Module1;
    setText("Label2", QString::fromStdString(record.ResultItem));
    // "でした！" starts right where the name ends.
    setLeft("Label3", 0, left("Label2") + width("Label2"));
    for (int j = 1; j <= 5; ++j)
        setText("Label4", j, QString::fromStdString(record.AnswerTexts[static_cast<std::size_t>(j)]));
}

void Form3::Click(std::string_view control, int)
{
    if (control == "Command1")
        program_.form2.show();
    else if (control == "Command2")
        forms::Runtime::instance().end();
}
