; The x87 control word for 64-bit MSVC builds, whose compiler has no inline
; assembly. Leaf functions that leave the stack pointer alone need no unwind
; data; the caller's home space for the first argument holds the word.

_TEXT SEGMENT

; std::uint16_t PelorixReadX87ControlWord()
PelorixReadX87ControlWord PROC
    fnstcw word ptr [rsp + 8]
    movzx eax, word ptr [rsp + 8]
    ret
PelorixReadX87ControlWord ENDP

; void PelorixWriteX87ControlWord(std::uint16_t word): clears pending x87
; exceptions first, so that loading the word raises none.
PelorixWriteX87ControlWord PROC
    mov word ptr [rsp + 8], cx
    fnclex
    fldcw word ptr [rsp + 8]
    ret
PelorixWriteX87ControlWord ENDP

_TEXT ENDS
END
