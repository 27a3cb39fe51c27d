#ifndef LONGWORK_H
#define LONGWORK_H

// Work that may take more than a moment, for as long as the object lives: the wait cursor shows over
// every window of the program. Nests: the cursor goes back when the outermost one ends.
class LongWork
{
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    // A window the clerk works in while the work that opened it still holds the wait cursor (a report's
    // preview): the ordinary cursor while the object lives. Long work started from it shows its own.
    class Pause
    {
    public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        const bool m_paused;
    };
};

#endif // LONGWORK_H
