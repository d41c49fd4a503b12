// The number of threads of this process; one source per system.
#pragma once

int ThreadCount();
