#include "print_test_support.h"

#include <ui/testing.h>

namespace ptest {

void ensureApp()
{
    ui::testing::EnsureQApplication();
}

OutputRecorder::OutputRecorder()
{
    SetRDprintOutput(this);
}

OutputRecorder::~OutputRecorder()
{
    SetRDprintOutput(nullptr);
}

void OutputRecorder::Preview(const TRDprint &job)
{
    jobs.push_back(Job{true, job.Titulo, rdText(job.Paginas()), job.QuantidadePaginas()});
}

void OutputRecorder::Print(const TRDprint &job)
{
    jobs.push_back(Job{false, job.Titulo, rdText(job.Paginas()), job.QuantidadePaginas()});
}

}  // namespace ptest
